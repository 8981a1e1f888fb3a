// The hooks of platform/test_hooks.h, and the modal loop that calls the
// modal hook.
#include "platform/test_hooks.h"

#include <QEventLoop>
#include <QMetaObject>

#include "platform/detail.h"

namespace platform::testing {
namespace {

ModalHook g_modalHook;
// Counts the hooks installed, so that a window queued for one hook is not
// handed to the next.
unsigned g_modalHookGeneration = 0;
HelpEngine g_helpEngine;
UrlOpener g_urlOpener;

}  // namespace

ModalHook SetModalHook(ModalHook hook)
{
    ModalHook previous = std::move(g_modalHook);
    g_modalHook = std::move(hook);
    ++g_modalHookGeneration;
    return previous;
}

HelpEngine SetHelpEngine(HelpEngine engine)
{
    HelpEngine previous = std::move(g_helpEngine);
    g_helpEngine = std::move(engine);
    return previous;
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(g_urlOpener);
    g_urlOpener = std::move(opener);
    return previous;
}

bool CallReplacedUrlOpener(const std::string& url, bool& replaced)
{
    replaced = static_cast<bool>(g_urlOpener);
    return replaced && g_urlOpener(url);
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
    if (testing::g_modalHook) {
        // Handed over from inside the loop, once the window is up and
        // everything queued before it has been delivered.
        QMetaObject::invokeMethod(
            &loop,
            [&view, &isOpen, &dismiss, generation = testing::g_modalHookGeneration] {
                if (testing::g_modalHookGeneration != generation || !testing::g_modalHook)
                    return;
                // A copy: the hook may replace itself while it runs.
                const testing::ModalHook hook = testing::g_modalHook;
                hook(view, isOpen, dismiss);
            },
            Qt::QueuedConnection);
    }
    while (isOpen())
        loop.exec();
}

}  // namespace platform
