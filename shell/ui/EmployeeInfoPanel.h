#pragma once

// The panel "Informação" of the windows that browse employees (the bulk salary change, the
// bank of hours): an employee's category, profession, school qualification, sex, disability,
// dependants, marital state, the contract and personal dates, days since the contract
// started and age, all at the working date.

#include <QDate>
#include <QGroupBox>
#include <QHash>
#include <QString>

class QLabel;

namespace zz {

class Database;

// The panel's texts, by caption.
struct EmployeeInfo
{
    QString categoria, profissao, habilitacoes, sexo, deficiente, dependentes, estadoCivil;
    QString iniContracto, fimContracto, dataNascimento, entradaEfectivo, dataAdmissao;
    QString dias, idade;
};

// Reads the employee (FUNC) and the designations of his codes; all blank when he is missing.
EmployeeInfo readEmployeeInfo(Database &company, int estabel, int codigo, const QDate &workingDate);

// Completed years from `birth` to `at` (35 years and 7 months: 35).
int ageInYears(const QDate &birth, const QDate &at);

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
