#pragma once
// Marker class of the SDK's plug-in set; it has no members.
namespace ZephSDK {

class Login3rd {};

}  // namespace ZephSDK
