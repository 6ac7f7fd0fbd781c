#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace kv {

class MusicSynth;
class WaveOut;

// What the game asks of the program host it runs on: the real SDL window or
// the headless runner. Both run the window's timer and input on one thread.
class Host {
 public:
  virtual ~Host() = default;

  // Modal dialogs: a nested loop runs until answered, timer ticks going on
  // beneath. Enter means Yes, Esc means No. Text is Shift-JIS.
  virtual bool AskYesNo(const std::string& sjis_text) = 0;
  virtual void ShowMessage(const std::string& sjis_text) = 0;

  // Dispatches pending input and the timer tick if it is due (one round).
  virtual void ProcessMessages() = 0;

  // The clock as a day count (days since 1899-12-30, fractions of a day).
  virtual double Now() = 0;

  virtual bool Headless() const = 0;

  // The number of the tick running, or of the last one run.
  virtual int TicksRun() const = 0;
  // Milliseconds since the host started (the virtual clock when headless).
  virtual std::int64_t ClockMs() = 0;
  // The wave-out device the mixer plays through, and the music player.
  virtual WaveOut& AudioDevice() = 0;
  virtual MusicSynth& Music() = 0;

  // A fatal start-up problem: a dialog in a window, standard error headless.
  virtual void ReportError(const std::string& utf8_text) = 0;

  // A note for whoever started the game, on standard error only: nothing to
  // answer, the game goes on.
  void Note(const std::string& utf8_text) const { std::fprintf(stderr, "kv: %s\n", utf8_text.c_str()); }
};

}  // namespace kv
