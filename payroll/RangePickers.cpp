/*
 * Opens a lookup list of employees or establishments and puts the chosen key into a line edit. An
 * empty result leaves the field as it was.
 */
#include "payroll/RangePickers.h"

#include "payroll/ReceiptRun.h"
#include "shell/LookupDialog.h"

#include <QLineEdit>

namespace zz::payroll {

void pickEmployee(QWidget *owner, Database &company, QLineEdit *field, bool byName, const QString &title)
{
    const QStringList byNumberColumns{QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº"),
                                      QStringLiteral("Nome Funcionário"), QStringLiteral("TF")};
    const QStringList byNameColumns{QStringLiteral("Nome Funcionário"), QStringLiteral("Estabel.Nº"),
                                    QStringLiteral("Funcion.Nº"), QStringLiteral("TF")};
    // The index after the rows tells where the employee number stands: column 2 when names come
    // first, column 1 otherwise. Headings, employeeLookupRows() and this index must change
    // together.
    const QString key = LookupDialog::pick(owner, title, byName ? byNameColumns : byNumberColumns,
                                           employeeLookupRows(company, byName), byName ? 2 : 1,
                                           field->text().trimmed());
    if (!key.isEmpty())
        field->setText(key);
}

void pickEstablishment(QWidget *owner, Database &company, QLineEdit *field)
{
    // The establishment number is column 0 in both orders of the code: headings and rows.
    const QString key = LookupDialog::pick(owner, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")},
                                           establishmentLookupRows(company), 0, field->text().trimmed());
    if (!key.isEmpty())
        field->setText(key);
}

} // namespace zz::payroll
