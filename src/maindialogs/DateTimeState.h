#pragma once

namespace csu {

// The basic page's date-and-time state: what the fields show and so what
// Apply does with them, the clock that advances a live time, and the check
// made when a date or time field is left. The page changes it only through
// the named transitions below.
class DateTimeState {
 public:
  // What the date and time fields show.
  enum class Shown {
    Entry,       // the user's entry, or nothing: the clock is stopped; Apply writes the fields
    CameraTime,  // the camera's time, advanced by the clock; Apply writes no time
    PcTime,      // the PC's time, advanced by the clock; Apply writes the PC's time of that moment
  };
  // The check made when a field is left.
  enum class LeaveCheck {
    Ready,         // the date is checked
    MessageShown,  // the check's message is on screen: no other check meanwhile
    SkipOnce,      // the focus was put back after a failed check: the next check passes
  };

  // The page opens: nothing shown, no clock, nothing spun, checks ready.
  void Open() { *this = DateTimeState(); }

  Shown WhatIsShown() const { return shown_; }
  bool IsClockRunning() const { return shown_ != Shown::Entry; }
  // Whether a live time shown from `second` needs the clock's timer
  // (re)started: not while the clock already runs at that second.
  bool ClockNeedsTimer(int second) const { return !IsClockRunning() || second != second_; }
  // The timer started: its first interval ends when the minute changes.
  void ClockStarted(Shown live, int second) {
    shown_ = live;
    second_ = second;
    firstInterval_ = true;
  }
  // A live time is shown with the clock running on at its second.
  void ClockKept(Shown live) { shown_ = live; }
  // The user changed a field or stepped the time, the PC's time could not
  // be taken, or the timer failed.
  void ClockStopped() {
    shown_ = Shown::Entry;
    second_ = -1;
    firstInterval_ = false;
  }
  // A tick of the running clock: true when it ended the first interval, so
  // that the timer must now run every minute.
  bool Ticked() {
    const bool first = firstInterval_;
    firstInterval_ = false;
    return first;
  }

  // A spin changed a date field; remembered while the page is open.
  void DateSpun() { dateSpun_ = true; }
  // The fields still show the camera's time as it runs, untouched: with the
  // camera's own owner name there is nothing to apply.
  bool ShowsUntouchedCameraTime() const { return shown_ == Shown::CameraTime && !dateSpun_; }

  // The page writes the fields itself: their changes are not the user's.
  class Filling {
   public:
    explicit Filling(DateTimeState& state) : state_(state) { state_.filling_ = true; }
    ~Filling() { state_.filling_ = false; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

   private:
    DateTimeState& state_;
  };
  bool IsFilling() const { return filling_; }

  // The date or time field that had the focus last.
  void FieldFocused(int fieldId) { lastField_ = fieldId; }
  int LastField() const { return lastField_; }

  // A field is left: whether its check runs now. A pending skip is used up.
  bool BeginLeaveCheck() {
    if (leaveCheck_ == LeaveCheck::SkipOnce) {
      leaveCheck_ = LeaveCheck::Ready;
      return false;
    }
    return leaveCheck_ == LeaveCheck::Ready;
  }
  void CheckMessageShown() { leaveCheck_ = LeaveCheck::MessageShown; }
  // The message was closed; skipNext when the focus goes back to a field
  // that must not be checked again on the way.
  void CheckMessageClosed(bool skipNext) {
    leaveCheck_ = skipNext ? LeaveCheck::SkipOnce : LeaveCheck::Ready;
  }

 private:
  Shown shown_ = Shown::Entry;
  int second_ = -1;  // the second the running clock started at
  bool firstInterval_ = false;
  bool dateSpun_ = false;
  bool filling_ = false;
  int lastField_ = 0;
  LeaveCheck leaveCheck_ = LeaveCheck::Ready;
};

}  // namespace csu
