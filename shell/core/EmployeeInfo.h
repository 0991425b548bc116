#pragma once

#include <QDate>
#include <QString>

namespace zz {

// The texts of the panel "Informação", by caption.
struct EmployeeInfo
{
    QString categoria, profissao, habilitacoes, sexo, deficiente, dependentes, estadoCivil;
    QString iniContracto, fimContracto, dataNascimento, entradaEfectivo, dataAdmissao;
    QString dias, idade;
};

// Completed years from `birth` to `at` (35 years and 7 months: 35).
int ageInYears(const QDate &birth, const QDate &at);

} // namespace zz
