#include "platform/cstring.h"

#include "platform/resource.h"

BOOL CString::LoadString(UINT nID)
{
    const std::string* text = platform::FindString(nID);
    m_text = text ? *text : std::string();
    return text ? TRUE : FALSE;
}
