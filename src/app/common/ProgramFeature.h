#pragma once

#include "WindowTable.h"

class QWidget;

namespace tolvex {

// One feature of the program (alarms and troubles, events, users, maps, the connection): it
// makes its windows when the program creates the window table in its fixed order, wires them to
// the workstation once every window exists, and runs its own timers. The program only asks.
class ProgramFeature
{
public:
    virtual ~ProgramFeature() = default;

    // The window of this id when this feature makes it; nullptr otherwise. Called in the order
    // of the window table, so a window may use the ones made before it.
    virtual QWidget* createWindow(WindowId id) = 0;
    // Every window exists: the feature wires its windows to the workstation and the program.
    virtual void wire() = 0;
    // The bar's timers start.
    virtual void start() {}
    // Another system is chosen or the operator logs in again: the system's windows close.
    virtual void closeSystemWindows() {}
    // The program closes: timers stop, nothing more is sent.
    virtual void stop() {}
};

} // namespace tolvex
