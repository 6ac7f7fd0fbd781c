#include "platform/host/stop_signals.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>

namespace kv {

namespace {

volatile std::sig_atomic_t stop_asked = 0;

void AskStop(int signal_number) {
  if (stop_asked) {
    // Asked twice: whoever sent it will not wait for the save. The signal
    // is blocked while this runs and kills the game as it returns.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    return;
  }
  stop_asked = 1;
}

}  // namespace

void CatchStopSignals() {
  // SDL would turn two of them into quit events of its own, and a second
  // one would then wait for the save.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction was {};
    if (sigaction(signal_number, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = AskStop;
    sigemptyset(&action.sa_mask);
    // Blocking the other two while one is handled keeps the first ask whole.
    for (int other : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
  }
}

bool StopAsked() { return stop_asked != 0; }

}  // namespace kv
