/*
 * Reads the account name under a lock and keeps it after the first success.
 */
#include "pdls/Galvor/GalvorUserName.h"

#include "platform/platform.h"

CUserNameCache::CUserNameCache(TUserNameReader reader)
    : m_reader(reader), m_mutex(), m_known(false), m_name()
{}

std::string CUserNameCache::Get()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_known && m_reader != nullptr) {
        m_known = m_reader(m_name, kNameSize);
        // Ends the string even if the reader filled all 64 bytes.
        m_name[kNameSize - 1] = '\0';
        if (!m_known) {
            m_name[0] = '\0';
        }
    }
    return m_known ? std::string(m_name) : std::string();
}

std::string GetCachedUserName()
{
    // Built once, on the first call, even with concurrent callers.
    static CUserNameCache cache(&platform::GetUserName);
    return cache.Get();
}
