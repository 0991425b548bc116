#pragma once

// How far a long run is, in whole percent, for a window's progress bar.

#include <QtGlobal>

#include <functional>

namespace zz::payments {

using Progress = std::function<void(int percent)>;

// Calls `progress` with each new percent of `total` as `done` goes from 1 to total.
class PercentSteps
{
public:
    PercentSteps(const Progress &progress, int total) : m_progress(progress), m_total(total) {}
    void step(int done)
    {
        const int percent = static_cast<int>(static_cast<qint64>(done) * 100 / m_total);
        if (m_progress && percent != m_last) {
            m_last = percent;
            m_progress(percent);
        }
    }

private:
    const Progress &m_progress;
    int m_total;
    int m_last = -1;
};

} // namespace zz::payments
