/*
 * Answers modal windows from a queue of handlers. The constructor installs a modal hook that works
 * on the State, Then fills the queue, and each window handed over takes the next handler. A window
 * that finds no handler, or is still open after its handler, is recorded and dismissed.
 */
#include "platform/testing.h"

#include <deque>

namespace platform::testing {

struct ModalScript::State {
    std::deque<ModalHandler> handlers;
    std::vector<std::string> unexpected;
};

namespace {

std::string Describe(const ModalWindow& window, const char* what)
{
    std::string text = what;
    switch (window.Kind()) {
    case ModalKind::Dialog:
        text += " dialog " + std::to_string(window.TemplateId());
        break;
    case ModalKind::MessageBox:
        text += " message box \"" + window.Text() + "\"";
        break;
    case ModalKind::SystemMenu:
        text += " system menu";
        break;
    }
    return text;
}

// The state of the script built last; null once that script is gone.
ModalScript::State* g_active = nullptr;

}  // namespace

ModalScript::ModalScript() : m_state(std::make_unique<State>())
{
    State* script = m_state.get();
    g_active = script;
    SetModalHook([script](ModalWindow& view, const std::function<bool()>& isOpen,
                          const std::function<void()>& dismiss) {
        if (script->handlers.empty()) {
            script->unexpected.push_back(Describe(view, "unanswered"));
            dismiss();
            return;
        }
        // Taken off the queue before it runs, so a modal window opened by the handler itself gets
        // the next one.
        ModalHandler handler = std::move(script->handlers.front());
        script->handlers.pop_front();
        handler(view);
        if (isOpen()) {
            // Described before dismiss(), while the window is still up.
            script->unexpected.push_back(Describe(view, "left open"));
            dismiss();
        }
    });
}

ModalScript::~ModalScript()
{
    // The hook holds a raw pointer to this State, so it is removed before the State goes. An older
    // script that ends first leaves the newer one's hook in place.
    if (g_active == m_state.get()) {
        g_active = nullptr;
        SetModalHook({});
    }
}

ModalScript& ModalScript::Then(ModalHandler handler)
{
    m_state->handlers.push_back(std::move(handler));
    return *this;
}

int ModalScript::Pending() const
{
    return static_cast<int>(m_state->handlers.size());
}

const std::vector<std::string>& ModalScript::Unexpected() const
{
    return m_state->unexpected;
}

}  // namespace platform::testing
