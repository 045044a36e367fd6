/*
 * Turns one parsed HTTP request into a reply without touching the socket. Handle answers admin
 * paths first, then normalises the path, records posted forms and looks for a matching fault rule.
 * The answer comes from the rule itself or from Serve, which asks the back-end handlers before the
 * files on disk, and ApplyFault then bends it as the rule says. Admin reads and changes the same
 * file roots, rules and log that Handle works with.
 */
#include "tools/devserver/WebRoutes.h"

#include "tools/devserver/Glob.h"
#include "tools/devserver/MarketingRoutes.h"
#include "tools/devserver/PlatformRoutes.h"
#include "tools/devserver/PublisherRoutes.h"

#include <fstream>
#include <sstream>

namespace devserver {

const char* WebRoutes::kHtmlPage =
    "<!DOCTYPE html>\n<html><head><title>Network login</title></head>\n"
    "<body><h1>Please sign in to use this network</h1></body></html>\n";

Reply TextReply(int status, std::string body, std::string contentType) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

// Files, rules and log are held by reference and must outlive this object. portsInfo_ is called
// anew for each ports request.
WebRoutes::WebRoutes(CdnFiles& files, FaultRules& rules, RequestLog& log, std::function<nlohmann::json()> portsInfo)
    : files_(files), rules_(rules), log_(log), portsInfo_(std::move(portsInfo)) {}

Reply WebRoutes::Handle(const IncomingRequest& request) {
    const std::string rawPath = request.target.substr(0, request.target.find('?'));
    if (rawPath.starts_with("/_admin/")) {
        // Skips the 8 characters of "/_admin/", so "/_admin/rules" is passed on as "rules". The
        // view points into rawPath, which lives through the call.
        Reply r = Admin(request, std::string_view(rawPath).substr(8));
        r.record = false;
        return r;
    }
    const auto clean = CdnFiles::CleanPath(CdnFiles::StripCacheBreaker(rawPath));
    if (!clean) return TextReply(400, "bad path\n");

    // Forms are logged before a rule is looked up, so a post that a rule answers or breaks still
    // shows among the recorded forms.
    bool isForm = false;
    if (request.method == "POST") {
        std::string error;
        if (auto form = ParseForm(request.contentType, request.body, &error)) {
            isForm = true;
            log_.RecordForm(request.host, request.target, *form, error);
        }
    }

    FaultRule* rule = rules_.Match(request.host, *clean, request.method);
    Reply reply;
    // A canned answer replaces Serve altogether but still passes through ApplyFault below, so one
    // rule can both give a body and damage or delay it.
    if (rule && rule->respond) {
        reply.status = rule->respond->status;
        reply.body = rule->respond->body;
        reply.headers = rule->respond->headers;
        reply.headers.emplace_back("Content-Type", rule->respond->contentType);
    } else {
        reply = Serve(request, *clean, isForm);
    }
    if (rule) {
        ApplyFault(*rule, reply);
        reply.fault = rule->name;
    }
    return reply;
}

// The order decides who answers: the first handler that returns a reply wins, and files come last.
// A post to the collector that did not parse as a form falls through, ending in 404 if no handler
// takes it.
Reply WebRoutes::Serve(const IncomingRequest& request, const std::string& cleanPath, bool isForm) {
    // The telemetry collector: every form posted under /api/apm/ is taken (and recorded above).
    if (request.method == "POST" && isForm && GlobMatch("/api/apm/*", cleanPath))
        return TextReply(200, "{\"code\":0,\"msg\":\"ok\"}", "application/json");
    if (auto answer = PlatformRoutes::Handle(request, cleanPath)) return *answer;
    if (auto answer = PublisherRoutes::Handle(request, cleanPath)) return *answer;
    if (auto answer = MarketingRoutes::Handle(request, cleanPath)) return *answer;
    if (request.method != "GET" && request.method != "HEAD") return TextReply(404, "no route\n");
    const auto file = files_.Resolve(request.host, cleanPath);
    if (!file) return TextReply(404, "not found\n");
    std::ifstream in(*file, std::ios::binary);
    if (!in) return TextReply(500, "cannot read\n");
    std::ostringstream content;
    content << in.rdbuf();
    Reply r;
    r.body = content.str();
    r.headers.emplace_back("Content-Type", CdnFiles::ContentTypeFor(*file));
    return r;
}

// The steps build on each other: the HTML page overrides a status, and damage and truncation work
// on whatever body is there by then, such as the "503 injected" text.
void WebRoutes::ApplyFault(const FaultRule& rule, Reply& reply) {
    if (rule.status) {
        Reply faulted = TextReply(*rule.status, std::to_string(*rule.status) + " injected\n");
        reply = std::move(faulted);
    }
    if (rule.html) {
        reply = TextReply(200, kHtmlPage, "text/html; charset=utf-8");
    }
    if (rule.wrongBytes && !reply.body.empty()) {
        // Same length, different content: only a checksum notices.
        const std::size_t start = reply.body.size() / 2;
        // At most 16 bytes from the middle change: bytes 50 to 65 of a 100-byte body, bytes 5 to 9
        // of a 10-byte one.
        for (std::size_t i = start; i < reply.body.size() && i < start + 16; ++i)
            reply.body[i] = static_cast<char>(reply.body[i] ^ 0x5A);
    }
    // A limit at or above the body size is ignored. The body itself keeps its full length; only
    // the cut-off point is noted.
    if (rule.truncateBytes && *rule.truncateBytes < reply.body.size()) reply.truncateAt = *rule.truncateBytes;
    reply.delayMs = rule.delayMs;
    reply.trickleBytes = rule.trickleBytes;
    reply.trickleIntervalMs = rule.trickleIntervalMs;
    reply.reset = rule.reset;
}

Reply WebRoutes::Admin(const IncomingRequest& request, std::string_view path) {
    const std::string& m = request.method;
    if (path == "requests" && m == "GET") return TextReply(200, log_.RequestsJsonLines(), "application/x-ndjson");
    if (path == "forms" && m == "GET") return TextReply(200, log_.FormsJsonLines(), "application/x-ndjson");
    if (path == "echo") {
        // The request as the server saw it (tests of request headers and bodies).
        nlohmann::json headers = nlohmann::json::array();
        // An array of pairs keeps arrival order and repeated headers, which an object would lose.
        for (const auto& [k, v] : request.headers) headers.push_back({k, v});
        const nlohmann::json out = {{"method", m}, {"host", request.host}, {"target", request.target},
                                    {"headers", headers}, {"body", request.body}};
        return TextReply(200, RequestLog::Dump(out), "application/json");
    }
    if (path == "ports" && m == "GET") return TextReply(200, portsInfo_().dump(), "application/json");
    if (path == "clear" && m == "POST") {
        log_.Clear();
        return TextReply(200, "{}", "application/json");
    }
    if (path == "rules") {
        if (m == "GET") return TextReply(200, rules_.ToJson().dump(), "application/json");
        if (m == "DELETE") {
            rules_.Clear();
            return TextReply(200, "{}", "application/json");
        }
        if (m == "POST" || m == "PUT") {
            const auto value = nlohmann::json::parse(request.body, nullptr, false);
            if (value.is_discarded()) return TextReply(400, "rules: body is not JSON\n");
            // The body is tried on a scratch set first, so a bad rule gets its 400 while the live
            // set is still untouched, even for PUT, which replaces the set where POST adds to it.
            FaultRules candidate;
            std::string error;
            if (!candidate.Add(value, &error)) return TextReply(400, "rules: " + error + "\n");
            if (m == "PUT") rules_.Clear();
            rules_.Add(value, &error);
            return TextReply(200, rules_.ToJson().dump(), "application/json");
        }
    }
    if (path == "hosts") {
        if (m == "GET") {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& [host, root] : files_.hostRoots()) out[host] = root.string();
            // The default root is listed under "*", the same key the POST below takes for it.
            out["*"] = files_.defaultRoot().string();
            return TextReply(200, out.dump(), "application/json");
        }
        if (m == "POST") {
            const auto value = nlohmann::json::parse(request.body, nullptr, false);
            // A body that does not parse is a discarded value, not an object, so this test covers
            // it too.
            if (!value.is_object()) return TextReply(400, "hosts: body must be an object of host -> root\n");
            for (const auto& [host, root] : value.items()) {
                if (!root.is_string()) return TextReply(400, "hosts: roots must be strings\n");
                if (host == "*") files_.DefaultRoot(root.get<std::string>());
                else files_.HostRoot(host, root.get<std::string>());
            }
            return TextReply(200, "{}", "application/json");
        }
    }
    return TextReply(404, "unknown admin request\n");
}

}  // namespace devserver
