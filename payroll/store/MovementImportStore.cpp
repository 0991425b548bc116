#include "payroll/store/MovementImportStore.h"

#include "data/Database.h"
#include "payroll/store/MovementsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/Error.h"
#include "platform/NumberText.h"
#include "platform/spreadsheet/SheetReader.h"

#include <QSqlQuery>

#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace zz::payroll {

namespace {

const char *const kColumnNames[7] = {"Estabelecimento", "Funcionário", "Transacção", "Dias Mapa da Caixa",
                                     "Horas",           "Dias",        "Valor"};

QString refusal(int column, const QString &cell, const char *what)
{
    return QStringLiteral("coluna %1 (%2): «%3» %4")
        .arg(column)
        .arg(QString::fromUtf8(kColumnNames[column - 1]), cell, QString::fromUtf8(what));
}

} // namespace

bool readImportRow(const spreadsheet::Sheet &sheet, int row, ImportRow &out, QString &message)
{
    out = ImportRow{};
    out.row = row;
    // The key columns: positive whole numbers the tables can hold.
    int *keys[3] = {&out.estabel, &out.codigo, &out.trsnro};
    for (int column = 1; column <= 3; ++column) {
        const QString cell = sheet.text(row, column).trimmed();
        const std::optional<qint64> n = NumberText::toWhole(cell);
        if (!n || *n <= 0 || *n > std::numeric_limits<qint16>::max()) {
            message = refusal(column, cell, "não é um número inteiro positivo");
            return false;
        }
        *keys[column - 1] = static_cast<int>(*n);
    }
    {
        const QString cell = sheet.text(row, 4).trimmed();
        if (!cell.isEmpty()) {
            const std::optional<qint64> n = NumberText::toWhole(cell);
            if (!n || *n < 0 || *n > std::numeric_limits<qint32>::max()) {
                message = refusal(4, cell, "não é um número inteiro de 0 ou mais");
                return false;
            }
            out.mapCxaDias = static_cast<int>(*n);
        }
    }
    double *numbers[3] = {&out.horas, &out.dias, &out.valor};
    for (int column = 5; column <= 7; ++column) {
        const QString cell = sheet.text(row, column).trimmed();
        if (cell.isEmpty())
            continue;
        const std::optional<double> v = NumberText::toNumber(cell);
        if (!v) {
            message = refusal(column, cell, "não é um número");
            return false;
        }
        *numbers[column - 5] = *v;
    }
    return true;
}

ImportResult importMovements(Database &company, const spreadsheet::Sheet &sheet, const ImportRequest &request)
{
    const QString badDate = checkProcessingDate(request.date, request.workingYear, request.openMonth);
    if (!badDate.isEmpty())
        throw Error(badDate);

    ImportResult result;
    struct Taken
    {
        ImportRow row;
        TransInfo trans;
        EmployeeInfo employee;
    };
    std::vector<Taken> taken;
    std::set<std::tuple<int, int, int>> keys;
    std::map<int, std::optional<TransInfo>> transactions;
    for (int row = 2; !sheet.text(row, 2).trimmed().isEmpty(); ++row) {
        ++result.rowsRead;
        ImportRow r;
        QString message;
        if (!readImportRow(sheet, row, r, message)) {
            // The employee as far as his cell reads, for the list.
            const std::optional<qint64> codigo = NumberText::toWhole(sheet.text(row, 2).trimmed());
            const int shown =
                codigo && *codigo > 0 && *codigo <= std::numeric_limits<qint32>::max() ? static_cast<int>(*codigo) : 0;
            result.refused << ImportRefusal{row, shown, message};
            continue;
        }
        // Any employee of the register, whatever his situation.
        const std::optional<EmployeeInfo> e = readEmployee(company, r.estabel, r.codigo);
        if (!e) {
            result.refused << ImportRefusal{row, r.codigo,
                                            QStringLiteral("Funcionário Inexistente !!! (Estab.Nº %1)").arg(r.estabel)};
            continue;
        }
        auto t = transactions.find(r.trsnro);
        if (t == transactions.end())
            t = transactions.emplace(r.trsnro, readTransaction(company, r.trsnro)).first;
        if (!t->second) {
            result.refused << ImportRefusal{row, r.codigo,
                                            QStringLiteral("Transaccao Inexistente !!! (%1)").arg(r.trsnro)};
            continue;
        }
        if (!keys.insert({r.estabel, r.codigo, r.trsnro}).second) {
            ++result.leftRepeated;
            continue;
        }
        taken.push_back({r, *t->second, *e});
    }
    logRefusedRows(QStringLiteral("Importação de Movimentos de Excel"), result.refused);

    zz::Transaction tx(company);
    company.exec(QStringLiteral("DELETE FROM WORKRECMOVIM WHERE UTIL = ?"), {request.user});
    QSqlQuery work =
        company.prepare(QStringLiteral("INSERT INTO WORKRECMOVIM (UTIL, ESTABEL, FUNCNRO, TRSNRO, MAPCXADIAS, "
                                       "HORAS, DIAS, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Taken &t : taken) {
        const ImportRow &r = t.row;
        company.run(work, {request.user, r.estabel, r.codigo, r.trsnro, r.mapCxaDias, r.horas, r.dias, r.valor});
        const MovementKey key{request.date, r.estabel, r.codigo, r.trsnro};
        if (readMovement(company, key)) {
            ++result.leftExisting;
            continue;
        }
        MovementRow m = newMovement(key, t.trans, t.employee.tipoFunc, request.workingYear);
        m.mapCxaDias = r.mapCxaDias;
        m.horas = r.horas;
        m.dias = r.dias;
        m.valor = r.valor;
        if (const CalcCode *c = calcCode(t.trans.calculo); c && c->percRule)
            m.perc = t.trans.perc;
        insertMovement(company, m);
        ++result.created;
    }
    tx.commit();
    return result;
}

QList<ImportRow> workRows(Database &company, const QString &user)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, FUNCNRO, TRSNRO, MAPCXADIAS, HORAS, DIAS, VALOR "
                                               "FROM WORKRECMOVIM WHERE UTIL = ? ORDER BY ESTABEL, FUNCNRO, TRSNRO"),
                                {user});
    QList<ImportRow> rows;
    while (q.next()) {
        ImportRow r;
        r.estabel = q.value(0).toInt();
        r.codigo = q.value(1).toInt();
        r.trsnro = q.value(2).toInt();
        r.mapCxaDias = q.value(3).toInt();
        r.horas = q.value(4).toDouble();
        r.dias = q.value(5).toDouble();
        r.valor = q.value(6).toDouble();
        rows << r;
    }
    return rows;
}

void clearWorkRows(Database &company, const QString &user)
{
    company.exec(QStringLiteral("DELETE FROM WORKRECMOVIM WHERE UTIL = ?"), {user});
}

} // namespace zz::payroll
