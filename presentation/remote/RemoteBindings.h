#pragma once

namespace UI {

// Binds the remote-picture, text-download and screen-capture components for the scripts.
void RegisterRemoteBindings();
void UnregisterRemoteBindings();

}  // namespace UI
