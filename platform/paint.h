// Drawing: CDC with DrawIcon, CPaintDC for a window's OnPaint, and the
// system sizes of icons.
#pragma once

#include <memory>

#include "platform/types.h"

class CWnd;

/// A drawing context. m_hDC is the handle that messages carry
/// (WM_ICONERASEBKGND's wParam).
class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }

    /// Draws the icon's large image at the system's large icon size with its
    /// top-left corner at (x, y). Returns FALSE for a null icon or context.
    BOOL DrawIcon(int x, int y, HICON hIcon);

protected:
    std::unique_ptr<platform::PaintContext> m_context;
};

/// The context for painting a window from its OnPaint. Inside the window's
/// paint event it draws on the window; elsewhere (OnPaint called directly)
/// it draws on a scratch surface that is thrown away.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};

/// SM_CXICON/SM_CYICON: the large icon size (32); SM_CXSMICON/SM_CYSMICON:
/// the small icon size (16). 0 for other indices.
int GetSystemMetrics(int nIndex);
