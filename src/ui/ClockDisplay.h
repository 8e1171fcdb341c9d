#pragma once

class QLabel;

namespace toolkr {

// The main window's one-second clock, for the windows that show the PC time, the printer
// time or their difference.
class ClockDisplay {
  public:
    virtual ~ClockDisplay() = default;
    // Labels that receive the PC time, the printer time and their difference on every tick;
    // any may be null, and a label that is destroyed is dropped.
    virtual void addClockLabels(QLabel* pcTime, QLabel* printerTime, QLabel* difference) = 0;
    // A window enables the tick while it is shown and disables it when hidden; the tick runs
    // while at least one of them is shown.
    virtual void enableClockTick() = 0;
    virtual void disableClockTick() = 0;
};

}  // namespace toolkr
