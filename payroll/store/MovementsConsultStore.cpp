/*
 * Reads the employees of a selection and the movements of a period, and serves the movements as
 * rows to a layout. readMovementLines() stores each movement through MovementLines::addLine(),
 * sets the texts the lines point at, and returns where each employee's lines begin and end. The
 * caller then joins lines and employees with addEmployee() and addRow(); until it does, the
 * listing has no rows. value() follows a row to its line and employee and makes the asked value on
 * the spot.
 */
#include "payroll/store/MovementsConsultStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"

namespace zz::payroll {

namespace {
// Codes, flags and descriptions repeat down a column: one string per distinct text, shared.
// Index 0 is the null text (NULL).
class SharedTexts
{
public:
    // One null string stands at index 0 from the start, so index() can answer 0 for NULL and a
    // line's default indexes of 0 read as null text.
    SharedTexts() : m_texts(1) {}

    // Gives equal bytes the same index: S, N, S read in turn give 1, 2, 1. Text that is empty but
    // not null gets an index of its own.
    int index(QByteArrayView bytes)
    {
        if (bytes.isNull())
            return 0;
        // Wraps the caller's bytes without copying them, which is enough for a lookup.
        const auto it = m_seen.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it != m_seen.cend())
            return *it;
        const int i = static_cast<int>(m_texts.size());
        m_texts.push_back(QString::fromUtf8(bytes));
        // toByteArray() copies, because the key must outlive the view it came from.
        m_seen.insert(bytes.toByteArray(), i);
        return i;
    }
    QString operator()(QByteArrayView bytes) { return m_texts[static_cast<std::size_t>(index(bytes))]; }
    // Hands the texts over while m_seen keeps its indexes, so index() must not be called
    // afterwards.
    std::vector<QString> take() { return std::move(m_texts); }

private:
    std::vector<QString> m_texts;
    QHash<QByteArray, int> m_seen;
};

// The order is that of lineFieldNames(): a field's number is its column index, so both change
// together and value() gets a matching case. FLineFields stays last because it is the count, 24
// here.
enum LineField {
    FEstabel,
    FCodigo,
    FNome,
    FTipoFunc,
    FProfiss,
    FCatProf,
    FEmpKey,
    FMovKey,
    FDataProc,
    FTrsnro,
    FDescred,
    FCalculo,
    FSubAlim,
    FTipo,
    FTipMov,
    FCaixa,
    FIrs,
    FSindicato,
    FHoras,
    FDias,
    FPerc,
    FQtd,
    FValor,
    FMapCxaDias,
    FLineFields
};

const QStringList &lineFieldNames()
{
    static const QStringList names{QStringLiteral("ESTABEL"),  QStringLiteral("CODIGO"),  QStringLiteral("NOME"),
                                   QStringLiteral("TIPOFUNC"), QStringLiteral("PROFISS"), QStringLiteral("CATPROF"),
                                   QStringLiteral("EMPKEY"),   QStringLiteral("MOVKEY"),  QStringLiteral("DATAPROC"),
                                   QStringLiteral("TRSNRO"),   QStringLiteral("DESCRED"), QStringLiteral("CALCULO"),
                                   QStringLiteral("SUBALIM"),  QStringLiteral("TIPO"),    QStringLiteral("TIPMOV"),
                                   QStringLiteral("CAIXA"),    QStringLiteral("IRS"),     QStringLiteral("SINDICATO"),
                                   QStringLiteral("HORAS"),    QStringLiteral("DIAS"),    QStringLiteral("PERC"),
                                   QStringLiteral("QTD"),      QStringLiteral("VALOR"),   QStringLiteral("MAPCXADIAS")};
    return names;
}
} // namespace

// Only ACTUAL = 'S' gets through, so the pattern on ACTUAL can narrow the list but not widen it.
// The LEFT JOINs keep an employee whose category or profession code has no row. The bound values
// follow the question marks: four bounds, then seven patterns.
QList<ConsultEmployee> consultEmployees(Database &company, const MovementSelection &selection)
{
    const MovementSelection s = normalised(selection);
    // A missing value compares as empty text; the text patterns ignore case as clerks expect.
    NativeQuery q(
        company,
        QStringLiteral(
            "SELECT F.ESTABEL, F.CODIGO, F.NOME, F.SIGLA, F.TIPOFUNC, F.ACTUAL, F.ESTADOCIVIL, F.SEXO, "
            "C.DESIGNACAO, P.DESIGNACAO, F.NOMEFOTO FROM FUNC F "
            "LEFT JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = F.CATEGORIA "
            "LEFT JOIN SQSSALSTANDARD.PROFISSOES P ON P.CODIGO = F.PROFISSAO "
            "WHERE F.ESTABEL >= ? AND F.ESTABEL <= ? AND F.CODIGO >= ? AND F.CODIGO <= ? "
            "AND F.ACTUAL = 'S' "
            "AND UPPER(COALESCE(F.TIPOFUNC, '')) LIKE ? AND UPPER(COALESCE(F.ACTUAL, '')) LIKE ? "
            "AND UPPER(COALESCE(F.ESTADOCIVIL, '')) LIKE ? AND UPPER(COALESCE(F.SEXO, '')) LIKE ? "
            "AND UPPER(COALESCE(F.SIGLA, '')) LIKE UPPER(?) "
            "AND UPPER(COALESCE(C.DESIGNACAO, '')) LIKE UPPER(?) AND UPPER(COALESCE(P.DESIGNACAO, '')) LIKE UPPER(?) "
            "ORDER BY %1")
            .arg(s.byName ? QStringLiteral("F.NOME, F.ESTABEL, F.CODIGO") : QStringLiteral("F.CODIGO, F.ESTABEL")),
        {s.estabel1, s.estabel2, s.codigo1, s.codigo2, s.tipoFunc, s.sitEmpr, s.estadoCivil, s.sexo, s.nome, s.catProf,
         s.profissao});
    QList<ConsultEmployee> out;
    SharedTexts codes;
    while (q.next()) {
        ConsultEmployee e;
        e.estabel = q.intValue(0);
        e.codigo = q.intValue(1);
        e.nome = q.text(2);
        e.sigla = q.text(3);
        e.tipoFunc = codes(q.utf8(4));
        e.actual = codes(q.utf8(5));
        e.estadoCivil = codes(q.utf8(6));
        e.sexo = codes(q.utf8(7));
        e.catProf = codes(q.utf8(8));
        e.profiss = codes(q.utf8(9));
        e.nomeFoto = q.text(10);
        out << e;
    }
    return out;
}

int MovementLines::addEmployee(Employee e)
{
    m_employees.push_back(std::move(e));
    return static_cast<int>(m_employees.size()) - 1;
}

int MovementLines::addLine(Line line)
{
    if (m_lines % kBlock == 0)
        m_blocks.emplace_back().reserve(kBlock);
    m_blocks.back().push_back(std::move(line));
    return m_lines++;
}

int MovementLines::fieldCount() const { return FLineFields; }

QString MovementLines::fieldName(int field) const { return lineFieldNames().at(field); }

int MovementLines::fieldIndex(const QString &name) const
{
    // The names looked up as any row source in memory looks them up.
    static const report::VectorRowSource names(lineFieldNames());
    return names.fieldIndex(name);
}

QVariant MovementLines::value(int row, int field) const
{
    // Outside the rows or fields the answer is an invalid QVariant. The two numbers inside a row
    // are not checked here, so addRow() must be given what addLine() and addEmployee() returned.
    if (row < 0 || row >= rowCount() || field < 0 || field >= FLineFields)
        return QVariant();
    const auto [line, employee] = m_rows[static_cast<std::size_t>(row)];
    const Employee &e = m_employees[static_cast<std::size_t>(employee)];
    // The local name hides the method line(), hence this->.
    const Line &m = this->line(line);
    const auto text = [this](int i) { return m_texts[static_cast<std::size_t>(i)]; };
    switch (static_cast<LineField>(field)) {
    case FEstabel:
        return e.estabel;
    case FCodigo:
        return e.codigo;
    case FNome:
        return e.nome;
    case FTipoFunc:
        return e.tipoFunc;
    case FProfiss:
        return e.profiss;
    case FCatProf:
        return e.catProf;
    case FEmpKey:
        return e.key;
    case FMovKey:
        return m.key;
    case FDataProc:
        return m.date;
    case FTrsnro:
        return m.trsnro;
    case FDescred:
        return text(m.descred);
    case FCalculo:
        return m.calculo;
    case FSubAlim:
        return m.subAlim;
    case FTipo:
        return text(m.tipo);
    case FTipMov:
        return text(m.tipMov);
    case FCaixa:
        return text(m.caixa);
    case FIrs:
        return text(m.irs);
    case FSindicato:
        return text(m.sindicato);
    case FHoras:
        return m.horas;
    case FDias:
        return m.dias;
    case FPerc:
        return m.perc;
    case FQtd:
        return m.qtd;
    case FValor:
        return m.valor;
    case FMapCxaDias:
        return m.mapCxaDias;
    case FLineFields:
        break;
    }
    return QVariant();
}

// Use one MovementLines for each call: setTexts() at the end replaces the texts that lines of an
// earlier call would point at.
EmployeeRuns readMovementLines(Database &company, const QDate &first, const QDate &second, const EmployeeBounds &bounds,
                               MovementLines &lines)
{
    EmployeeRuns runs;
    NativeQuery q(company,
                  QStringLiteral("SELECT DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, CALCULO, SUBALIM, TIPO, TIPMOV, "
                                 "CAIXA, IRS, SINDICATO, HORAS, DIAS, PERC, QTD, VALOR, MAPCXADIAS FROM RECMOVIM "
                                 "WHERE DATAPROC >= ? AND DATAPROC <= ? AND ESTABEL >= ? AND ESTABEL <= ? "
                                 "AND CODIGO >= ? AND CODIGO <= ? ORDER BY ESTABEL, CODIGO, DATAPROC, TRSNRO"),
                  {first, second, bounds.estabel1, bounds.estabel2, bounds.codigo1, bounds.codigo2});
    SharedTexts texts;
    QDate lastDate;
    QString dateText;
    quint64 current = 0;
    std::pair<int, int> *run = nullptr;
    while (q.next()) {
        MovementLines::Line m;
        m.date = q.date(0);
        // The text is made again only when the date changes. The null test makes the first row
        // build it even if its date equals the empty lastDate.
        if (m.date != lastDate || dateText.isNull()) {
            lastDate = m.date;
            dateText = m.date.toString(Qt::ISODate);
        }
        const int estabel = q.intValue(1), codigo = q.intValue(2);
        m.trsnro = q.intValue(3);
        m.key = movementKeyText(dateText, estabel, codigo, m.trsnro);
        m.descred = texts.index(q.utf8(4));
        m.calculo = q.intValue(5);
        m.subAlim = q.intValue(6);
        m.tipo = texts.index(q.utf8(7));
        m.tipMov = texts.index(q.utf8(8));
        m.caixa = texts.index(q.utf8(9));
        m.irs = texts.index(q.utf8(10));
        m.sindicato = texts.index(q.utf8(11));
        m.horas = q.doubleValue(12);
        m.dias = q.doubleValue(13);
        m.perc = q.doubleValue(14);
        m.qtd = q.doubleValue(15);
        m.valor = q.doubleValue(16);
        m.mapCxaDias = q.intValue(17);
        const int line = lines.addLine(std::move(m));
        const quint64 key = employeeRunKey(estabel, codigo);
        // The ORDER BY keeps an employee's lines together, so a new key starts a run and each line
        // moves its end: three lines of one employee and two of the next give (0, 3) and (3, 5).
        // The pointer is taken anew at each insertion, since a QHash may move its values when it
        // grows.
        if (!run || key != current) {
            current = key;
            run = &runs[key];
            run->first = line;
        }
        run->second = line + 1;
    }
    lines.setTexts(texts.take());
    return runs;
}

} // namespace zz::payroll
