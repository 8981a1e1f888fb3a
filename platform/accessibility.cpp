// What assistive technology sees of a window built from a template. A plain
// QWidget top-level is a "client" to Qt's accessibility (a "filler" over
// AT-SPI), so a screen reader does not know it is in a dialog: the factory
// below gives such a window the role of a dialog, or of an alert when its
// template is one. Controls keep Qt's own interfaces; their names come from
// the template (DialogWindow).
#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/detail.h"

namespace platform {
namespace {

class DialogWindowAccessible : public QAccessibleWidget {
public:
    explicit DialogWindowAccessible(DialogWindow* window)
        : QAccessibleWidget(window, window->Template().alert ? QAccessible::AlertMessage
                                                               : QAccessible::Dialog)
    {
    }
};

QAccessibleInterface* DialogWindowFactory(const QString& className, QObject* object)
{
    // DialogWindow declares no meta-object of its own: Qt asks for it as a
    // QWidget, as it asks for every plain widget.
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* window = dynamic_cast<DialogWindow*>(object);
    return window ? new DialogWindowAccessible(window) : nullptr;
}

}  // namespace

void InstallAccessibleFactory()
{
    static const bool installed = (QAccessible::installFactory(&DialogWindowFactory), true);
    (void)installed;
}

}  // namespace platform
