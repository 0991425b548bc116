#pragma once
// A month field: typing may leave any number for the form's check to refuse; the arrows
// stay within the year.
#include <QSpinBox>

#include <algorithm>

namespace zz {

class MonthSpin : public QSpinBox
{
public:
    explicit MonthSpin(QWidget *parent) : QSpinBox(parent) { setRange(0, 99); }
    void stepBy(int steps) override { setValue(std::clamp(value() + steps, 1, 12)); }

protected:
    StepEnabled stepEnabled() const override
    {
        StepEnabled e = StepNone;
        if (value() > 1)
            e |= StepDownEnabled;
        if (value() < 12)
            e |= StepUpEnabled;
        return e;
    }
};

} // namespace zz
