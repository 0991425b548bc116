#pragma once

#include <QWidget>

namespace zz {

// Holds `input` read-only while `on`, and opens again only what the hold itself locked
// (`held`): an input that was read-only already (the window's own choice) stays so. A check or
// a list has no read-only and is disabled in its place. Each holder keeps its own `held`.
template <class Input>
void holdReadOnly(Input *input, bool on, bool &held)
{
    constexpr bool hasReadOnly = requires(Input * i) { i->setReadOnly(true); };
    const auto setLocked = [input](bool locked) {
        if constexpr (hasReadOnly)
            input->setReadOnly(locked);
        else
            input->setEnabled(!locked);
    };
    if (on) {
        bool already = false;
        if constexpr (hasReadOnly)
            already = input->isReadOnly();
        else
            already = input->testAttribute(Qt::WA_ForceDisabled);
        if (!already) {
            setLocked(true);
            held = true;
        }
    } else if (held) {
        setLocked(false);
        held = false;
    }
}

} // namespace zz
