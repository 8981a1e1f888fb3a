// The application object: runs the calculator dialog as its main window and
// ends with it. There is no message loop of the application's own.
#pragma once

#include "platform/app.h"

class CCalculatorApp : public CWinApp {
public:
    CCalculatorApp();
    ~CCalculatorApp() override;

    /// Runs the calculator dialog modally as the main window, then returns
    /// FALSE, so the process ends when the dialog ends.
    BOOL InitInstance() override;
};
