/*
** HandleTable<T>: the table behind every kind of 16-bit handle.
**
** Slot 0 is never used, so a handle of 0 is always invalid. New handles are
** taken round-robin from the slot after the last one given out, so a handle
** that was just freed is not handed out again at once and a stale handle
** held by mistake finds an empty slot (and fails) for as long as possible.
** Every lookup validates: a stale, forged or out-of-range handle gives
** nullptr, never a crash.
*/
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace cx::platform {

template <typename T>
class HandleTable {
public:
    /* Handles run from 1 to maxHandles (at most 0xFFFF). */
    explicit HandleTable(uint32_t maxHandles = 0xFFFF) : m_maxHandles(maxHandles > 0xFFFF ? 0xFFFF : maxHandles) {}

    /* Stores value and returns its handle, or 0 when every slot is in use. */
    uint16_t add(std::unique_ptr<T> value)
    {
        if (m_count >= m_maxHandles)
            return 0;
        if (m_slots.size() < 2)
            m_slots.resize(2);
        for (uint32_t tries = 0; tries < m_maxHandles; ++tries) {
            uint32_t i = m_next;
            m_next = (m_next >= m_maxHandles) ? 1 : m_next + 1;
            if (i >= m_slots.size()) {
                if (m_slots.size() <= m_maxHandles && i == m_slots.size()) {
                    m_slots.push_back(std::move(value));
                    ++m_count;
                    return static_cast<uint16_t>(i);
                }
                /* Wrapped past the end of a table that never grew this far. */
                m_next = 1;
                continue;
            }
            if (!m_slots[i]) {
                m_slots[i] = std::move(value);
                ++m_count;
                return static_cast<uint16_t>(i);
            }
        }
        return 0;
    }

    T* get(uint16_t h) const
    {
        if (h == 0 || h >= m_slots.size())
            return nullptr;
        return m_slots[h].get();
    }

    /* Removes the handle's value; returns false for an invalid handle. */
    bool remove(uint16_t h)
    {
        if (!get(h))
            return false;
        m_slots[h].reset();
        --m_count;
        return true;
    }

    uint32_t count() const { return m_count; }

    template <typename F>
    void for_each(F&& f) const
    {
        for (size_t i = 1; i < m_slots.size(); ++i)
            if (m_slots[i])
                f(static_cast<uint16_t>(i), *m_slots[i]);
    }

    void clear()
    {
        m_slots.clear();
        m_count = 0;
        m_next = 1;
    }

private:
    const uint32_t m_maxHandles;
    std::vector<std::unique_ptr<T>> m_slots;
    uint32_t m_count = 0;
    uint32_t m_next = 1;
};

} // namespace cx::platform
