#pragma once

// The panel "Informação" of the windows that browse employees (the bulk salary change, the
// bank of hours): an employee's category, profession, school qualification, sex, disability,
// dependants, marital state, the contract and personal dates, days since the contract
// started and age, all at the working date.

#include "shell/store/EmployeeInfoStore.h"

#include <QGroupBox>
#include <QHash>
#include <QString>

class QLabel;

namespace zz {

class EmployeeInfoPanel : public QGroupBox
{
public:
    explicit EmployeeInfoPanel(QWidget *parent = nullptr);
    void showInfo(const EmployeeInfo &info);
    void clear();
    // The value label of a caption ("Idade : ", "Estado Civil : " ...).
    QLabel *value(const QString &caption) const { return m_values.value(caption); }

private:
    QHash<QString, QLabel *> m_values;
};

} // namespace zz
