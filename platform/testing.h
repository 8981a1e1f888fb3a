// The test driver: lets a test or a tool observe every modal window as it
// opens (a dialog, a message box or a system menu) and answer it, so nested
// modal sequences run without a display and without timers. A library of its
// own (quenwell::platform_testing) on the layer's hooks
// (platform/test_hooks.h); the programs do not link it.
//
// A ModalScript holds a queue of handlers. Each modal window, once shown
// and inside its own event loop, is handed to the next handler. The handler
// looks at the window and answers it (a button, a key, the close box, a menu
// item). An answer that opens another modal window runs that window's
// handler inside the call, so a sequence reads top to bottom:
//
//     platform::testing::ModalScript script;
//     script.Then([](ModalWindow& w) {           // the dialog under test
//         w.SetText(1006, "abc");
//         w.Close();                              // opens the message box ...
//         w.Escape();                             // ... then Esc
//     }).Then([](ModalWindow& box) {              // ... answered here
//         EXPECT_EQ(box.Text(), "Please enter a number.");
//         box.PressButton(IDOK);
//     });
//     EXPECT_EQ(dlg.DoModal(), IDCANCEL);
//
// A window that opens when no handler is left is recorded in Unexpected()
// and dismissed (Esc for dialogs and boxes, nothing chosen for menus) so a
// test never hangs. Only one script is active at a time; without one, modal
// windows wait for real input.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/test_hooks.h"

namespace platform::testing {

using ModalHandler = std::function<void(ModalWindow&)>;

/// Installs itself as the layer's modal hook for its lifetime.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    /// Queues the handler of the next modal window.
    ModalScript& Then(ModalHandler handler);
    /// Handlers not yet used.
    int Pending() const;
    /// Windows that opened with no handler left, each described by its kind
    /// and template ID, text or caption.
    const std::vector<std::string>& Unexpected() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

}  // namespace platform::testing
