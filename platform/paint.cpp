/*
 * Binds a QPainter to a context handle and draws icons through it. CPaintDC builds the
 * PaintContext, chooses what it paints on and publishes it as m_hDC, which DrawIcon reads; the
 * base destructor ends the painter.
 */
#include "platform/paint.h"

#include <QPainter>

#include "platform/detail.h"
#include "platform/wnd.h"

CDC::CDC() = default;

CDC::~CDC()
{
    // Ended while the context still holds the scratch image, since a QPainter must not outlive
    // what it paints on.
    if (m_context && m_context->ownPainter)
        m_context->ownPainter->end();
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    if (!hIcon || !m_hDC || !m_hDC->painter)
        return FALSE;
    const int size = GetSystemMetrics(SM_CXICON);
    const QImage image = hIcon->ImageAt(size);
    if (image.isNull())
        return FALSE;
    m_hDC->painter->drawImage(QPoint(x, y), image);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* pWnd)
{
    m_context = std::make_unique<platform::PaintContext>();
    QWidget* widget = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    const platform::DialogWindow* window = platform::DialogWindowOf(widget);
    // Qt lets a painter open on a widget only during its paint event.
    if (widget && window == widget && window->InPaint()) {
        m_context->ownPainter = std::make_unique<QPainter>(widget);
    } else {
        // Not inside the window's paint event: draw where nobody looks.
        const QSize size = widget ? widget->size() : QSize(1, 1);
        // At least 1 x 1, because an empty QImage is null and cannot be painted on.
        m_context->scratch = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
        m_context->ownPainter = std::make_unique<QPainter>(&m_context->scratch);
    }
    m_context->painter = m_context->ownPainter.get();
    m_hDC = m_context.get();
}

CPaintDC::~CPaintDC() = default;

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}
