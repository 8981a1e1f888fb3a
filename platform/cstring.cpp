/*
 * Copies registered text into the string, so it holds no pointer into the registry.
 */
#include "platform/cstring.h"

#include "platform/resource_registry.h"

BOOL CString::LoadString(UINT nID)
{
    const std::string* text = platform::FindString(nID);
    m_text = text ? *text : std::string();
    return text ? TRUE : FALSE;
}
