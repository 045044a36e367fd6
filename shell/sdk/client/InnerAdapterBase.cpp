/*
 * Builds the operation tables of two adapters and registers both classes by name. The first table
 * lists operations with empty bodies, so a lookup of those names succeeds though running them does
 * nothing; the second is empty and leaves lookups to the base table.
 */
#include "shell/sdk/client/InnerAdapterBase.h"

#include "shell/sdk/client/AdapterRegistry.h"

namespace ZephSDK {

const AdapterClass& InnerAdapterBase::Class() {
    static const AdapterClass c("ZephSDK.InnerAdapterBase", &ZephPCAbsAdapter::Class(),
                                {ZEPH_API(InnerAdapterBase, init), ZEPH_API(InnerAdapterBase, afterInitFinish),
                                 ZEPH_API(InnerAdapterBase, setCallbackInitState), ZEPH_API(InnerAdapterBase, release)});
    return c;
}

const AdapterClass& InnerAdapterCircleLife::Class() {
    static const AdapterClass c("ZephSDK.InnerAdapterCircleLife", &ZephPCAbsAdapter::Class(), {});
    return c;
}

ZEPH_REGISTER_ADAPTER(InnerAdapterBase)
ZEPH_REGISTER_ADAPTER(InnerAdapterCircleLife)

}  // namespace ZephSDK
