/*
 * Lists a fixed table of calculation codes with their formulas in a modal, read-only dialog. The
 * table is the single source: the constructor walks it and makes one grid row per pair, so a pair
 * added to the table shows up with no change to the layout code. A helper function creates the
 * dialog, waits until it is closed and frees it. No database is touched.
 */
#include "employees/ui/CalculationTypesWindow.h"

#include "shell/ui/SystemForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zz::employees {

const std::vector<std::pair<QString, QString>> &CalculationTypesWindow::calculationTypes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers. The order of the pairs is the order on screen, and the codes are text
    // with a leading zero ("01", not 1).
    static const std::vector<std::pair<QString, QString>> t{
        {QStringLiteral("01"), QStringLiteral("Valor Fixo")},
        {QStringLiteral("02"), QStringLiteral("Nº de Horas * Valor Variável")},
        {QStringLiteral("03"), QStringLiteral("Nº de Horas * Valor Horário")},
        {QStringLiteral("04"), QStringLiteral("Nº de Dias Úteis * Valor Variável")},
        {QStringLiteral("05"), QStringLiteral("Nº de Dias Úteis * Valor Diário")},
        {QStringLiteral("06"), QStringLiteral("Nº de Dias Calendário * Valor Variável")},
        {QStringLiteral("07"), QStringLiteral("Nº de Dias Calendário * Valor Diário")},
        {QStringLiteral("08"), QStringLiteral("Percentagem S/ Ordenado")},
        {QStringLiteral("09"), QStringLiteral("Nº de Dias Variável * Valor Variável")},
        {QStringLiteral("10"), QStringLiteral("Nº de Dias Variável * Valor Diário")},
        {QStringLiteral("11"), QStringLiteral("Nº de Horas Variável * Valor Variável")},
        {QStringLiteral("12"), QStringLiteral("Nº de Horas Variável * Valor Diário")},
        {QStringLiteral("13"), QStringLiteral("(Ordenado - Faltas) * Percentagem")},
        {QStringLiteral("14"), QStringLiteral("Valor Mensal (30 dias de Falta)")},
        {QStringLiteral("15"), QStringLiteral("Nº de Dias Variável * (Ordenado / 22)")},
        {QStringLiteral("16"), QStringLiteral("Nº de Horas Variável * Val.Horário) * Percentagem")},
        {QStringLiteral("17"), QStringLiteral("Nº de Horas Variável * Valor Fixo")},
        {QStringLiteral("18"), QStringLiteral("Nº de Dias Variável * Valor Fixo")},
        {QStringLiteral("19"), QStringLiteral("(Nº de Dias Variável * Valor Diário) * Percentagem")},
        {QStringLiteral("20"), QStringLiteral("Quantidade * Valor Fixo")},
        {QStringLiteral("21"), QStringLiteral("((Nº de Horas * Dias Úteis)* Valor Horário) * Percentagem")},
        {QStringLiteral("22"), QStringLiteral("Nº de Dias Úteis * Valor Fixo")}};
    return t;
}

CalculationTypesWindow::CalculationTypesWindow(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TSALF030A"));
    const QString title = QStringLiteral("Lista de Tipos de Cálculo por Transacção");
    setWindowTitle(title);
    // The dialog derives from QDialog directly, so it sets its own background; a changed palette
    // colour is painted only with the automatic fill switched on.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowColour());
    setPalette(pal);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("Titulo"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    for (const auto &[code, caption] : calculationTypes()) {
        auto *c = new QLabel(code, this);
        // The code becomes part of the object names, so each label can be found by itself: the
        // pair "08" gives Codigo08 and Formula08. Two pairs with the same code would share their
        // names.
        c->setObjectName(QStringLiteral("Codigo") + code);
        auto *f = new QLabel(caption, this);
        f->setObjectName(QStringLiteral("Formula") + code);
        grid->addWidget(c, row, 0);
        grid->addWidget(f, row, 1);
        ++row;
    }
    auto *ok = new QPushButton(QStringLiteral("&Fechar"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void showCalculationTypes(QWidget *owner)
{
    auto *form = new CalculationTypesWindow(owner);
    // Blocks until the dialog is closed, which is why it can be deleted straight after; the result
    // is not used, as there is nothing to accept or cancel.
    form->exec();
    delete form;
}

} // namespace zz::employees
