/*
 * Routes API calls by name to the adapters that support them and carries the answers back to the
 * invoker. Adapters gather in a process-wide list through Add; "init" wraps those not yet wrapped
 * into this object's own _implList, and calls run against that list. invoke parses the text,
 * invokeWithParam deals with the special names, and InvokeReal runs the adapters. DoCallback sends
 * an answer on through Answer, or drops it while no invoker is set.
 */
#include "shell/sdk/client/ZephSDKClientPCImpl.h"

#include <exception>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/text/Str.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephSDKWrapper.h"
#include "shell/sdk/core/ZephCompactWriter.h"
#include "shell/sdk/core/ZephInvoker.h"
#include "shell/sdk/core/ZephParsedCopy.h"

namespace ZephSDK {
namespace {

// Shared by all client objects. ResetState replaces the whole struct in one assignment, so a
// member added here is reset without further code.
struct State {
    std::vector<std::shared_ptr<ZephPCAbsAdapter>> adapterList;
    InitChecker initChecker;
};

State& state() {
    static State s;
    return s;
}

// The SDK's key comparison (ASCII fast path): API names are checked on every call.
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && CaseFold::Equals(s.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && CaseFold::Equals(s.substr(s.size() - suffix.size()), suffix);
}

void AppendJsonText(std::string& out, std::string_view text) {
    // The replace handler puts the Unicode replacement character in place of bytes that are not
    // UTF-8, where the default handler would throw.
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ZephSDKClientPCImpl::ZephSDKClientPCImpl() { ZephPCLog::Log("ZephSDKClientPC()"); }

const std::vector<std::shared_ptr<ZephPCAbsAdapter>>& ZephSDKClientPCImpl::AdapterList() { return state().adapterList; }

InitChecker& ZephSDKClientPCImpl::initChecker() { return state().initChecker; }

void ZephSDKClientPCImpl::ResetState() { state() = State(); }

// The first adapter of a type name wins and later ones are only logged. The list is searched for
// the same object first, so that the log names the right reason; a null adapter is ignored.
void ZephSDKClientPCImpl::Add(std::shared_ptr<ZephPCAbsAdapter> adapter) {
    if (!adapter) return;
    auto& list = state().adapterList;
    const std::string& name = adapter->adapterClass().fullName();
    for (const auto& a : list) {
        if (a == adapter) {
            ZephPCLog::Log("add adapter " + name + " cancel, has exist this object");
            return;
        }
    }
    for (const auto& a : list) {
        if (a->adapterClass().fullName() == name) {
            ZephPCLog::Log("add adapter " + name + " cancel, has exist this type name");
            return;
        }
    }
    ZephPCLog::Log("add adapter real: " + name);
    list.push_back(std::move(adapter));
}

void ZephSDKClientPCImpl::AddAdapter(std::shared_ptr<ZephPCAbsAdapter> adapter) {
    // Taken before the move below, which leaves adapter empty when the error text is built.
    const std::string text = adapter ? adapter->ToString() : std::string("null");
    try {
        AddAdapter(std::make_unique<AdapterWrapper>(std::move(adapter)));
    } catch (const std::exception& e) {
        ZephPCLog::Error("new AdapterWrapper(Adapter " + text + ") error: " + e.what());
    }
}

void ZephSDKClientPCImpl::AddAdapter(std::unique_ptr<AdapterWrapper> wrapper) {
    // Gives a wrapper added after setInvokerReal the current invoker, which may still be null.
    wrapper->SetInvoker(_invoker);
    _implList.push_back(std::move(wrapper));
}

// Compares the objects themselves and not their type names.
bool ZephSDKClientPCImpl::Wraps(const ZephPCAbsAdapter* adapter) const {
    for (const auto& w : _implList)
        if (w->adapter().get() == adapter) return true;
    return false;
}

// The invoker is kept as a plain pointer and not owned, so it must outlive its use here or be
// replaced first. Existing wrappers are updated at once; later ones get it in AddAdapter.
void ZephSDKClientPCImpl::setInvokerReal(ZephInvoker* invoker) {
    std::ostringstream text;
    if (invoker) text << "ZephInvoker@" << static_cast<const void*>(invoker);
    ZephPCLog::Log("setInvoker: " + (invoker ? text.str() : std::string("null")));
    _invoker = invoker;
    for (auto& w : _implList) w->SetInvoker(invoker);
}

void ZephSDKClientPCImpl::DoBeforeInvokeInit(const ZephParam& param) {
    // An adapter already wrapped (by an earlier "init") is not wrapped again, so it runs once per call.
    auto addOnce = [this](const std::shared_ptr<ZephPCAbsAdapter>& adapter) {
        if (adapter && !Wraps(adapter.get())) AddAdapter(adapter);
    };
    const ZephValue fromGlobal = ZephGlobalData::GetObj("adapters");
    // Adapters from the global list are wrapped before the registered ones. The order counts,
    // because InvokeReal runs them in it and the last non-empty result wins. List items that are
    // not adapters fail the cast and are passed over.
    if (auto* list = std::get_if<std::shared_ptr<ZephList>>(&fromGlobal); list && *list) {
        for (const auto& item : (*list)->items)
            if (auto* e = std::get_if<std::shared_ptr<ZephEntity>>(&item))
                addOnce(std::dynamic_pointer_cast<ZephPCAbsAdapter>(*e));
    }
    for (const auto& adapter : state().adapterList) addOnce(adapter);
    // Stored before InvokeReal runs, so that the adapters' own "init" can already read these ids
    // from the global data.
    for (const char* key : {"zephgid", "zephpid", "projectId", "cid", "aid", "oid", "zephchannel"})
        ZephGlobalData::PutIfNotEmpty(key, param.get(key));
}

void ZephSDKClientPCImpl::DoAfterInitFinish() {
    ZephParam param;
    ZephSDKWrapper::invoke("afterInitFinish", &param, [](std::int32_t, const ZephText&, const ZephText&) {});
}

// Wraps the init callback with a fixed order: the log line, then "afterInitFinish" to the
// adapters, then the caller, and the init checker last. The lambda captures only back, so it does
// not depend on this object still being there.
ZephBack ZephSDKClientPCImpl::GetInitBackWrapper(ZephBack back) {
    return [back = std::move(back)](std::int32_t code, const ZephText& msg, const ZephText& dataStr) {
        const std::string sdkVersion = ZephGlobalData::Text("sdkVersion");
        const std::string raw = ZephGlobalData::Text("sdkVersionRaw");
        ZephPCLog::LogAlways("zephpc init finish -> sdkVersion: " + sdkVersion +
                             (raw != sdkVersion ? ", raw sdkVersion: " + raw : std::string()) +
                             ", init code: " + std::to_string(code) + ", init msg: " + msg.value_or(""));
        DoAfterInitFinish();
        if (back) back(code, msg, dataStr);
        initChecker().OnInitBack(code, msg.value_or(""), dataStr.value_or(""));
    };
}

ZephText ZephSDKClientPCImpl::invoke(std::string_view apiName, const ZephText& jsonStr) {
    return invokeWithParam(apiName, ZephParam(jsonStr));
}

ZephText ZephSDKClientPCImpl::invokeWithParam(std::string_view apiName, const ZephParam& param) {
    // What the adapters read: the parameters as their text would give them.
    ZephParam call = ZephParsedCopy::Make(param);
    if (apiName.empty()) {
        ZephParam empty;
        DoCallback(call, -1, std::string("apiName is null or empty"), &empty);
        return std::nullopt;
    }
    // Case is ignored: "setPayListener" is persistent, "setUserId" is not. The keep mark goes into
    // the copy, so the caller's parameters stay as they were, and Answer sends it back with the
    // id.
    const bool persistent = StartsWithIgnoreCase(apiName, "setcallback") ||
                            (StartsWithIgnoreCase(apiName, "set") && EndsWithIgnoreCase(apiName, "listener"));
    if (persistent) call.put(ZephParam::KEY_KEEP, std::string("true"));
    if (apiName == "setCallbackInitState") {
        ZephPCLog::LogAlways("invoke setCallbackInitState");
        // This name is answered by the init checker and never reaches the adapters. The empty text
        // returned below is no result; the state arrives through the callback, which uses this
        // object and so needs it alive.
        initChecker().CheckInitState([this, call](std::int32_t code, const ZephText& msg, const ZephText& dataStr) {
            if (!ZephPCLog::CanWriteLog())
                ZephPCLog::LogAlways("setCallbackInitState back, code: " + std::to_string(code) + ", msg: " + msg.value_or(""));
            const ZephParam data(dataStr);
            DoCallback(call, code, msg, &data);
        });
        return std::string();
    }
    // Must come before InvokeReal, which sees only wrapped adapters and would answer a first
    // "init" with -2.
    if (apiName == "init") DoBeforeInvokeInit(call);
    return InvokeReal(apiName, call);
}

ZephText ZephSDKClientPCImpl::InvokeReal(std::string_view apiName, const ZephParam& call) {
    // The check comes first so that the JSON is built and masked only when it will be logged.
    if (ZephPCLog::IsVerbose()) ZephPCLog::Log("#invoke -> " + std::string(apiName) + ": " + ZephPCLog::Masked(call.toJson()));
    std::string name(apiName);
    const std::string inject = name + "Inject";
    // The first adapter that supports the Inject name settles the matter for all: if one offers
    // "payInject", a call of "pay" becomes "payInject" everywhere, and adapters that know only
    // "pay" are skipped. With disableInject set the plain name stays.
    for (auto& w : _implList) {
        if (!w->IsSupport(inject)) continue;
        if (call.get<bool>("disableInject", false)) {
            ZephPCLog::Log("#has Inject api, but config param[\"disableInject\"] = \"true\"; not turn to invoke " + name);
        } else {
            name = inject;
            ZephPCLog::Log("#has Inject api, turn to invoke " + name);
        }
        break;
    }
    ZephText result;
    bool supported = false;
    // The size is read again each round, so an adapter wrapped during this call is still reached
    // by it.
    for (std::size_t i = 0; i < _implList.size(); ++i) {
        // By index: an adapter's operation may wrap more adapters.
        auto r = _implList[i]->Invoke(name, call);
        if (!r.isSupport) continue;
        supported = true;
        // Every supporting adapter runs, and a later non-empty result replaces an earlier one:
        // "a", "" and "b" give "b", while "a" and "" give "a".
        if (r.result && !r.result->empty()) result = std::move(r.result);
    }
    // Names the API as it was asked for and not its Inject form. An adapter that supports the call
    // is left to answer for itself.
    if (!supported) {
        ZephParam empty;
        DoCallback(call, -2, "not support api: " + std::string(apiName), &empty);
    }
    return result;
}

void ZephSDKClientPCImpl::DoCallback(const ZephParam& call, std::int32_t code, const ZephText& msg,
                                     const ZephEntity* data) {
    if (_invoker == nullptr) return;
    Answer(*_invoker, call, code, msg, data);
}

// Looks at wrapped adapters only, so one that is merely registered does not count before "init".
bool ZephSDKClientPCImpl::isSupport(std::string_view apiName) {
    for (auto& w : _implList)
        if (w->IsSupport(apiName)) return true;
    return false;
}

// Writes the answer by hand in a fixed order: code, msg, data, then the id and keep mark of the
// call. Absent parts are left out and not written as null, so code 1 with msg "ok" and nothing
// else gives {"code":1,"msg":"ok"}. The text of data goes in unescaped and must itself be valid
// JSON.
std::string ZephSDKClientPCImpl::ResultToJsonStr(const ZephParam* param, std::int32_t code, const ZephText& msg,
                                                 const ZephEntity* data) {
    if (param == nullptr) return {};
    std::string out = "{\"code\":" + std::to_string(code);
    if (msg) {
        out += ",\"msg\":";
        AppendJsonText(out, *msg);
    }
    if (data) {
        out += ",\"data\":";
        out += data->toJson();
    }
    for (std::string_view key : {ZephParam::KEY_ID, ZephParam::KEY_KEEP}) {
        const ZephText v = param->get(key);
        if (!v) continue;
        out += ",\"";
        out += key;
        out += "\":";
        AppendJsonText(out, *v);
    }
    out += '}';
    return out;
}

void ZephSDKClientPCImpl::Answer(ZephInvoker& invoker, const ZephParam& call, std::int32_t code, const ZephText& msg,
                                 const ZephEntity* data) {
    // Texts that the JSON writer would mend (bytes that are not UTF-8) take the JSON road, as does data
    // whose reading back is more than a copy.
    auto plain = [](const ZephText& t) { return !t || ZephCompactWriter::IsStrictUtf8(*t); };
    const ZephText id = call.get(ZephParam::KEY_ID);
    const ZephText keep = call.get(ZephParam::KEY_KEEP);
    // Absent texts count as plain, so only bytes that are not UTF-8 send the answer down the JSON
    // road.
    if (plain(id) && plain(keep) && plain(msg)) {
        if (!id) return;  // nothing can be matched
        ZephParam dataRead;
        if (data == nullptr) {
            invoker.onCallbackParts(id, keep, code, msg, std::nullopt);
            return;
        }
        // When the copy cannot be made, control falls through to the JSON road below, so the
        // answer still goes out.
        if (ZephParsedCopy::TryMake(*data, dataRead)) {
            invoker.onCallbackParts(id, keep, code, msg, dataRead.toJson());
            return;
        }
    }
    invoker.onCallbackDefault(ResultToJsonStr(&call, code, msg, data));
}

}  // namespace ZephSDK
