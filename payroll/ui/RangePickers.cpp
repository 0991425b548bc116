/*
 * Lets the clerk pick an employee or establishment number from a list instead of typing it. The
 * add functions hang context-menu actions with shortcuts on a field, and triggering one runs the
 * matching pick function, which hands the field's trimmed text to the look-up dialog and writes
 * the chosen number back. The actions keep a reference to the company connection, so it must
 * outlive the field.
 */
#include "payroll/ui/RangePickers.h"

#include "payroll/store/ReceiptRunStore.h"
#include "shell/ui/LookupDialog.h"

#include <QAction>
#include <QLineEdit>

namespace zz::payroll {

void pickEmployee(QWidget *owner, Database &company, QLineEdit *field, bool byName, const QString &title)
{
    const QStringList byNumberColumns{QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº"),
                                      QStringLiteral("Nome Funcionário"), QStringLiteral("TF")};
    const QStringList byNameColumns{QStringLiteral("Nome Funcionário"), QStringLiteral("Estabel.Nº"),
                                    QStringLiteral("Funcion.Nº"), QStringLiteral("TF")};
    // The key column moves with the ordering: "Funcion.Nº" is index 2 in the by-name columns and
    // index 1 in the by-number ones, so this index must change together with those lists.
    const QString key =
        LookupDialog::pick(owner, title, byName ? byNameColumns : byNumberColumns, employeeLookupRows(company, byName),
                           byName ? 2 : 1, field->text().trimmed());
    if (!key.isEmpty())
        field->setText(key);
}

bool pickEstablishment(QWidget *owner, Database &company, QLineEdit *field)
{
    const QString key = LookupDialog::pick(owner, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")},
                                           establishmentLookupRows(company), 0, field->text().trimmed());
    // An empty key leaves the field as it was, and false tells the caller that nothing was
    // written.
    if (key.isEmpty())
        return false;
    field->setText(key);
    return true;
}

namespace {
QAction *addLookupAction(QLineEdit *field, const QString &text, const QKeySequence &key)
{
    field->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *action = new QAction(text, field);
    action->setShortcut(key);
    // The shortcut answers only while this field has the focus, so several fields of one window
    // can each use Insert.
    action->setShortcutContext(Qt::WidgetShortcut);
    field->addAction(action);
    return action;
}
} // namespace

void addEmployeeLookups(QWidget *owner, Database &company, QLineEdit *field, const QString &title)
{
    QObject::connect(addLookupAction(field, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)),
                     &QAction::triggered, owner,
                     [owner, &company, field, title] { pickEmployee(owner, company, field, false, title); });
    QObject::connect(
        addLookupAction(field, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert)),
        &QAction::triggered, owner,
        [owner, &company, field, title] { pickEmployee(owner, company, field, true, title); });
}

void addEstablishmentLookup(QWidget *owner, Database &company, QLineEdit *field)
{
    QObject::connect(addLookupAction(field, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)),
                     &QAction::triggered, owner,
                     [owner, &company, field] { pickEstablishment(owner, company, field); });
}

} // namespace zz::payroll
