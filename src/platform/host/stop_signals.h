#pragma once

namespace kv {

// SIGTERM, SIGHUP and SIGINT (the system shutting down, the terminal
// closed, Ctrl+C) ask the game to close as a player closing the window
// would: the hosts see StopAsked() and close the window, which saves. A
// second such signal ends the game at once. A signal the game was started
// with ignored (nohup, a background job) stays ignored.
void CatchStopSignals();
bool StopAsked();

}  // namespace kv
