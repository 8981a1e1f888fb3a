#include "platform/testing.h"

#include <deque>

#include <QEventLoop>
#include <QMetaObject>

#include "platform/detail.h"

namespace platform::testing {

struct ModalScript::State {
    std::deque<ModalHandler> handlers;
    std::vector<std::string> unexpected;
};

namespace {

ModalScript::State* g_script = nullptr;
HelpEngine g_helpEngine;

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

}  // namespace

ModalScript::ModalScript() : m_state(std::make_unique<State>())
{
    g_script = m_state.get();
}

ModalScript::~ModalScript()
{
    if (g_script == m_state.get())
        g_script = nullptr;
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

HelpEngine SetHelpEngine(HelpEngine engine)
{
    HelpEngine previous = std::move(g_helpEngine);
    g_helpEngine = std::move(engine);
    return previous;
}

BOOL CallReplacedHelpEngine(const HelpCall& call, bool& replaced)
{
    replaced = static_cast<bool>(g_helpEngine);
    return replaced ? g_helpEngine(call) : FALSE;
}

}  // namespace platform::testing

namespace platform {

void RunModalLoop(testing::ModalWindow& view, const std::function<bool()>& isOpen,
                  const std::function<void()>& dismiss, QEventLoop& loop)
{
    if (!isOpen())
        return;
    if (testing::ModalScript::State* script = testing::g_script) {
        // Handed over from inside the loop, once the window is up and
        // everything queued before it has been delivered.
        QMetaObject::invokeMethod(
            &loop,
            [&view, &isOpen, &dismiss, script] {
                if (testing::g_script != script)
                    return;
                if (script->handlers.empty()) {
                    script->unexpected.push_back(testing::Describe(view, "unanswered"));
                    dismiss();
                    return;
                }
                testing::ModalHandler handler = std::move(script->handlers.front());
                script->handlers.pop_front();
                handler(view);
                if (isOpen()) {
                    script->unexpected.push_back(testing::Describe(view, "left open"));
                    dismiss();
                }
            },
            Qt::QueuedConnection);
    }
    while (isOpen())
        loop.exec();
}

}  // namespace platform
