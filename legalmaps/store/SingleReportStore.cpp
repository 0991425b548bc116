#include "legalmaps/store/SingleReportStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Amount.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/XmlBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zz::legalmaps {

namespace {

const QString kDet = QStringLiteral("QUADPESSOALDET");

// "1970-05" into `out` (seven characters); false for a year of other than four digits.
bool monthChars(const QDate &date, char *out)
{
    const int year = date.year();
    if (year < 0 || year > 9999)
        return false;
    const int month = date.month();
    const char text[] = {
        char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10), char('0' + year % 10), '-',
        char('0' + month / 10),  char('0' + month % 10)};
    std::copy(std::begin(text), std::end(text), out);
    return true;
}

// The columns of a query by upper-case name (PostgreSQL answers in lower case), shared by its rows.
using Columns = std::map<std::string, int, std::less<>>;

std::shared_ptr<const Columns> columnsOf(const QSqlQuery &q)
{
    auto columns = std::make_shared<Columns>();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        columns->emplace(rec.fieldName(i).toUpper().toStdString(), i);
    return columns;
}

struct Row
{
    std::shared_ptr<const Columns> columns;
    std::vector<QVariant> values;

    QVariant value(std::string_view column) const
    {
        if (!columns)
            return QVariant();
        const auto it = columns->find(column);
        return it == columns->end() ? QVariant() : values[static_cast<size_t>(it->second)];
    }
};

Row rowOf(const QSqlQuery &q, const std::shared_ptr<const Columns> &columns)
{
    Row r{columns, {}};
    r.values.reserve(columns->size());
    for (int i = 0; i < static_cast<int>(columns->size()); ++i)
        r.values.push_back(q.value(i));
    return r;
}

QString text(const Row &r, const char *column) { return r.value(column).toString(); }

QString integer(const Row &r, const char *column) { return QString::number(r.value(column).toLongLong()); }

QString number(const Row &r, const char *column) { return Money::toShortest(r.value(column).toDouble()); }

struct Establishment
{
    int code = 0;
    Row row;
    QString entity() const { return row.value("ENTIDADE").toString().trimmed(); }
};

using Attributes = std::initializer_list<std::pair<const char *, QString>>;

// The writer of one document: its bytes in UTF-8 with CR LF line ends, empty texts in the
// empty-element form. A document of ten thousand workers is some twenty megabytes.
class Xml
{
public:
    // The declaration is ours, without a standalone attribute.
    // `reserve`: the document's expected size. Fresh pages cost more than the bytes written
    // into them, so a document that outgrows its room and is copied twice or thrice costs dear.
    explicit Xml(qsizetype reserve = 1 << 20) : w(XmlBytes::LineEnd::CrLf, reserve)
    {
        w.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    }

    void start(const char *name, Attributes attributes = {})
    {
        w.start(name);
        add(attributes);
    }
    void startIn(const char *name, const QString &ns, Attributes attributes = {})
    {
        w.start(name);
        w.namespaceDeclaration({}, ns);
        add(attributes);
    }
    void end() { w.end(); }
    void empty(const char *name, Attributes attributes = {})
    {
        w.empty(name);
        add(attributes);
    }
    void element(const char *name, const QString &content, Attributes attributes = {})
    {
        if (content.isEmpty()) {
            empty(name, attributes);
            return;
        }
        start(name, attributes);
        w.characters(content);
        end();
    }
    void zero(const char *name) { element(name, QStringLiteral("0")); }
    // An element with the code table it answers to, as element() with {{"tbl", table}}.
    void coded(const char *name, QStringView content, const char *table)
    {
        if (content.isEmpty()) {
            w.empty(name);
            w.attribute("tbl", std::string_view(table));
            return;
        }
        w.start(name);
        w.attribute("tbl", std::string_view(table));
        w.characters(content);
        w.end();
    }
    // A text held by `kept` (annex A's texts), as element() and coded() write a QString.
    template <class Kept>
    void text(const char *name, const Kept &kept, typename Kept::Ref r)
    {
        if (kept.isEmpty(r)) {
            w.empty(name);
            return;
        }
        w.start(name);
        kept.write(w, r);
        w.end();
    }
    template <class Kept>
    void coded(const char *name, const Kept &kept, typename Kept::Ref r, const char *table)
    {
        if (kept.isEmpty(r)) {
            w.empty(name);
            w.attribute("tbl", std::string_view(table));
            return;
        }
        w.start(name);
        w.attribute("tbl", std::string_view(table));
        kept.write(w, r);
        w.end();
    }
    // Money::toShortest's text, straight into the bytes.
    void number(const char *name, double value)
    {
        char text[Money::kShortestRoom];
        w.asciiElement(name, std::string_view(text, static_cast<std::size_t>(Money::shortestAscii(value, text))));
    }
    // monthText's text; an empty element for no date.
    void month(const char *name, const QDate &date)
    {
        char text[7];
        if (!date.isValid())
            w.empty(name);
        else if (monthChars(date, text))
            w.asciiElement(name, std::string_view(text, 7));
        else
            element(name, monthText(date));
    }
    void menWomen(const char *name, const QString &men, const QString &women)
    {
        start(name);
        element("h", men);
        element("m", women);
        end();
    }

    // The finished document.
    QByteArray finish()
    {
        w.endDocument();
        return w.take();
    }

    XmlBytes w;

private:
    void add(Attributes attributes)
    {
        for (const auto &[name, value] : attributes)
            w.attribute(name, value);
    }
};

// What both documents share: the company row, the establishments in code order and the settings.
struct Frame
{
    QString year;
    SingleReportSettings settings;
    Row company;
    std::vector<Establishment> establishments;

    Frame(Database &db, const QString &y, const SingleReportSettings &s) : year(y), settings(s)
    {
        QSqlQuery c = db.query(QStringLiteral(
            "SELECT ENTIDADE, NIF, NISS, NOME, MORADA, LOCALIDADE, CODPOSTAL, CODPOSTALDESCRI, ANEXO1, ANEXO2A, CAE, "
            "ANEXO3, TELEFONE, EMAIL, NROPESSOAS, VOLUMENEGOCIOS, CAPITALSOCIAL, PRCPRIVADONAC, PRCESTRANGEIRO, "
            "PRCPUBLICO FROM EMPRESAQP ORDER BY REGISTO"));
        if (c.next())
            company = rowOf(c, columnsOf(c));
        QSqlQuery e =
            db.query(QStringLiteral("SELECT CODIGO, ENTIDADE, NIF, NOME, MORADA1, MORADA2, CODPOSTAL, ANEXO1, CAE, "
                                    "TELEFONE1, EMAIL, NROPESSOAS FROM ESTABEL ORDER BY CODIGO"));
        const auto columns = columnsOf(e);
        while (e.next())
            establishments.push_back({e.value(0).toInt(), rowOf(e, columns)});
    }

    QString companyText(const char *column) const { return text(company, column); }

    // Every establishment with an entity, in code order; the first is the head office.
    std::vector<const Establishment *> withEntity() const
    {
        std::vector<const Establishment *> out;
        for (const Establishment &e : establishments)
            if (!e.entity().isEmpty())
                out.push_back(&e);
        return out;
    }

    // Writes the document around the annex; the annex answers its stop's message or nothing.
    SingleReportDocument write(Database &db, const std::function<QString(Xml &)> &annex,
                               qsizetype reserve = 1 << 20) const
    {
        SingleReportDocument doc;
        const auto active = withEntity();
        // The entity's establishments need their postal designation: a missing code stops here.
        std::vector<QString> places;
        for (const Establishment *e : active) {
            const QString code = text(e->row, "CODPOSTAL");
            QSqlQuery q =
                db.query(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.CODPOSTAL WHERE CODIGO = ?"), {code});
            if (!q.next()) {
                doc.failure = QStringLiteral("Código Postal Inexistente c/ o nº : %1").arg(code);
                return doc;
            }
            places.push_back(q.value(0).toString());
        }

        Xml x(reserve);
        x.startIn("relatorio_unico", settings.reportNamespace);
        x.w.namespaceDeclaration("xsi", u"http://www.w3.org/2001/XMLSchema-instance");
        x.w.attribute("XML_DATA", "3.2.2");
        x.start("header");
        x.start("aplicacao");
        x.element("nome", QStringLiteral("Velquarisen - Lumarvia"));
        x.element("versao", QStringLiteral("01.010"));
        x.element("empresa", settings.firmName);
        x.end();
        x.end();
        x.start("body");
        x.start("entity_data");
        x.start("active_estabs", {{"year_ref", year}});
        auto list = [&x, &active](const char *annexCode) {
            const QString code = QString::fromLatin1(annexCode);
            if (active.empty()) {
                x.empty("estabs", {{"annex", code}, {"excluded", QStringLiteral("N")}});
                return;
            }
            x.start("estabs", {{"annex", code}, {"excluded", QStringLiteral("N")}});
            for (const Establishment *e : active)
                x.empty("estab", {{"id", e->entity()},
                                  {"hq", e == active.front() ? QStringLiteral("true") : QStringLiteral("false")}});
            x.end();
        };
        x.empty("estabs", {{"annex", QStringLiteral("ZRO")}, {"excluded", QStringLiteral("N")}});
        list("QP");
        x.empty("estabs", {{"annex", QStringLiteral("FEST")}, {"excluded", QStringLiteral("N")}});
        x.empty("estabs", {{"annex", QStringLiteral("RFC")}, {"excluded", QStringLiteral("N")}});
        list("SST");
        list("GRV");
        x.end(); // active_estabs
        x.start("entity_config");
        x.empty("strikes");
        x.end();
        x.startIn("entity", settings.entityNamespace);
        x.element("entity_id", companyText("ENTIDADE"));
        x.element("nif", companyText("NIF"));
        x.element("niss", companyText("NISS"));
        x.element("name", companyText("NOME"));
        x.start("address");
        x.element("address", companyText("MORADA"));
        x.element("location", companyText("LOCALIDADE"));
        x.element("zipcode", companyText("CODPOSTAL"));
        x.element("zipcode_description", companyText("CODPOSTALDESCRI"));
        x.end();
        x.element("dcf", companyText("ANEXO1"), {{"tbl", QStringLiteral("RU_DCF")}});
        x.element("cae", companyText("CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
        x.element("ln", companyText("ANEXO3"), {{"tbl", QStringLiteral("RU_NATJUR")}});
        x.element("phone", companyText("TELEFONE"));
        x.element("email", companyText("EMAIL"));
        x.element("country", QStringLiteral("PT"), {{"tbl", QStringLiteral("RU_CODPAIS")}});
        x.element("country_description", QStringLiteral("Portugal"));
        if (active.empty()) {
            x.empty("estabs");
        } else {
            x.start("estabs");
            for (size_t n = 0; n < active.size(); ++n) {
                const Row &r = active[n]->row;
                const QString postal = text(r, "CODPOSTAL");
                x.start("estab");
                x.element("estab_id", active[n]->entity());
                x.element("hq", n == 0 ? QStringLiteral("true") : QStringLiteral("false"));
                x.element("num", QString::number(n));
                x.element("nif", text(r, "NIF"));
                x.element("name", text(r, "NOME"));
                x.start("address");
                x.element("address", text(r, "MORADA1") + text(r, "MORADA2"));
                x.element("location", places[n]);
                x.element("zipcode", postal.mid(0, 4) + postal.mid(5, 3));
                x.element("zipcode_description", places[n]);
                x.end();
                x.element("dcf", text(r, "ANEXO1"), {{"tbl", QStringLiteral("RU_DCF")}});
                x.element("cae", text(r, "CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
                x.element("country", QStringLiteral("PT"), {{"tbl", QStringLiteral("RU_CODPAIS")}});
                x.element("country_description", QStringLiteral("Portugal"));
                x.element("phone", text(r, "TELEFONE1"));
                x.element("email", text(r, "EMAIL"));
                x.end();
            }
            x.end();
        }
        x.end(); // entity
        x.end(); // entity_data
        x.start("anexos");
        doc.failure = annex(x);
        if (!doc.complete())
            return doc;
        x.end(); // anexos
        x.end(); // body
        x.end(); // relatorio_unico
        const bool failed = x.w.hasError();
        doc.bytes = x.finish();
        if (failed)
            throw Error(QStringLiteral("Erro ao escrever o documento XML"));
        return doc;
    }
};

// ---------------------------------------------------------------- annex zero

using Sums = std::map<std::pair<QString, QString>, double>; // (reason, sex) -> hours

QVariantList yearRange(const QString &year)
{
    const int y = year.toInt();
    return {QDateTime(QDate(y, 1, 1), QTime(0, 0)), QDateTime(QDate(y + 1, 1, 1), QTime(0, 0))};
}

// Lines of the year's receipts with their transaction and employee, for the absence figures.
const char *const kAbsenceFrom = "FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                 "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                                 "JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                                 "WHERE M.DATA >= ? AND M.DATA < ? AND T.RU_FALTAS IS NOT NULL AND T.RU_FALTAS <> '' ";

void addSums(Database &db, Sums &sums, const QString &year, const char *value, const char *condition,
             const QString &unit)
{
    QVariantList values = yearRange(year);
    values << unit;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT T.RU_FALTAS, F.SEXO, SUM(%1) %2 AND %3 AND D.UNIDADE = ? "
                       "GROUP BY T.RU_FALTAS, F.SEXO")
            .arg(QString::fromLatin1(value), QString::fromLatin1(kAbsenceFrom), QString::fromLatin1(condition)),
        values);
    while (q.next())
        sums[{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()}] += q.value(2).toDouble();
}

} // namespace

SingleReportSettings singleReportSettings()
{
    SingleReportSettings s;
    s.reportNamespace = setting(QStringLiteral("RUNamespace"), QStringLiteral("http://www.gep.mtsss.gov.pt/ru"));
    s.entityNamespace =
        setting(QStringLiteral("RUNamespaceEntidade"), QStringLiteral("http://www.gep.mtsss.gov.pt/entity"));
    s.annexZeroNamespace =
        setting(QStringLiteral("RUNamespaceAnexoZero"), s.reportNamespace + QStringLiteral("/anexo_zero"));
    s.annexANamespace = setting(QStringLiteral("RUNamespaceAnexoA"), s.reportNamespace + QStringLiteral("/anexo_qp"));
    s.firmName = setting(QStringLiteral("RUEmpresaAplicacao"), QStringLiteral("Velquarisen"));
    return s;
}

QString singleReportName(SingleReportAnnex annex, const QString &year)
{
    return (annex == SingleReportAnnex::Zero ? QStringLiteral("RU_ANEXO_ZERO_") : QStringLiteral("RU_ANEXO_A_")) + year;
}

QString singleReportFolder() { return mapSystemPath(QStringLiteral("c:\\velquarisen\\xml\\")); }

QString cleanName(const QString &in)
{
    // One pass: a worker's name, ten thousand times a document.
    QString out(in.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (const QChar c : in) {
        switch (c.unicode()) {
        case 0x00E7:
            *to++ = QLatin1Char('c');
            break; // ç
        case 0x00C7:
            *to++ = QLatin1Char('C');
            break; // Ç
        case 0x00F5:
        case 0x00F3:
            *to++ = QLatin1Char('o');
            break; // õ ó
        case 0x00D5:
        case 0x00D3:
            *to++ = QLatin1Char('O');
            break; // Õ Ó
        case 0x00E3:
        case 0x00E1:
        case 0x00E0:
            *to++ = QLatin1Char('a');
            break; // ã á à
        case 0x00C3:
        case 0x00C1:
        case 0x00C0:
            *to++ = QLatin1Char('A');
            break; // Ã Á À
        case 0x00E9:
            *to++ = QLatin1Char('e');
            break; // é
        case 0x00C9:
            *to++ = QLatin1Char('E');
            break; // É
        case 0x00ED:
            *to++ = QLatin1Char('i');
            break; // í
        case 0x00CD:
            *to++ = QLatin1Char('I');
            break; // Í
        case u'>':
            break;
        default:
            *to++ = c;
            break;
        }
    }
    out.truncate(to - out.constData());
    return out;
}

QString cleanCode(const QString &in)
{
    QString out = in;
    out.replace(QLatin1Char('&'), QLatin1Char('e'));
    out.remove(QLatin1Char('<'));
    out.remove(QLatin1Char('>'));
    return out;
}

QString monthText(const QDate &date)
{
    char text[7];
    if (monthChars(date, text))
        return QString::fromLatin1(text, 7);
    return QStringLiteral("%1-%2").arg(date.year(), 4, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0'));
}

SingleReportDocument buildAnnexZero(Database &company, const QString &year, const SingleReportSettings &settings)
{
    const Frame frame(company, year, settings);

    QStringList reasons;
    {
        QVariantList values = yearRange(year);
        QSqlQuery q = company.query(
            QStringLiteral("SELECT DISTINCT T.RU_FALTAS FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                           "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                           "WHERE M.DATA >= ? AND M.DATA < ? AND T.RU_FALTAS IS NOT NULL AND T.RU_FALTAS <> '' "
                           "AND T.TIPO IN ('D', 'E') AND T.AGRUPATRANS IN ('FI', 'FJ') ORDER BY T.RU_FALTAS"),
            values);
        while (q.next()) {
            const QString r = q.value(0).toString().trimmed();
            if (!reasons.contains(r))
                reasons << r;
        }
    }
    Sums paid;
    Sums unpaid;
    const char *paidWhere = "T.TIPO = 'E' AND T.AGRUPATRANS = 'FJ'";
    const char *unpaidWhere = "T.TIPO = 'D' AND T.AGRUPATRANS IN ('FI', 'FJ')";
    addSums(company, paid, year, "D.QTD", paidWhere, QStringLiteral("Hrs"));
    addSums(company, paid, year, "D.QTD * F.HORASSEMANA / 5", paidWhere, QStringLiteral("Dias"));
    addSums(company, unpaid, year, "D.QTD", unpaidWhere, QStringLiteral("Hrs"));
    addSums(company, unpaid, year, "D.QTD * F.HORASSEMANA / 5", unpaidWhere, QStringLiteral("Dias"));
    // Overtime of every kind of unit: worked or not in the year.
    const double overtime =
        company
            .scalar(QStringLiteral("SELECT SUM(D.QTD) FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                   "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                                   "WHERE M.ANO = ? AND T.AGRUPATRANS = 'EX'"),
                    {year})
            .toDouble();
    const bool worked = Money::round(overtime, 6) != 0.0;

    return frame.write(company, [&](Xml &x) {
        const Row &c = frame.company;
        x.startIn("anexo_zero", settings.annexZeroNamespace,
                  {{"XML_DATA", QStringLiteral("1.3.2")}, {"ano", year}, {"entidade", text(c, "ENTIDADE")}});
        x.element("nome_entidade", text(c, "NOME"));
        x.element("cae_31Dez", text(c, "CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
        x.element("pessoas_servico_31Dez", integer(c, "NROPESSOAS"));
        for (const char *n : {"pessoas_servico_medio", "trab_conta_outrem_31Dez", "trab_conta_outrem_medio",
                              "trab_destacados", "n_destacamentos", "n_trab_sindic_31Out"})
            x.zero(n);
        const QString association = text(c, "ANEXO2A");
        x.start("associacoes",
                {{"inscrita", association.trimmed().isEmpty() ? QStringLiteral("N") : QStringLiteral("S")}});
        x.element("associacao", association, {{"tbl", QStringLiteral("RU_ASSPROF")}});
        x.end();
        x.start("trab_suplementar", {{"horas_realizadas", worked ? QStringLiteral("S") : QStringLiteral("N")}});
        x.element("relacao_nominal_visada", worked ? QStringLiteral(" ") : QStringLiteral("N"));
        x.end();
        for (const char *n : {"n_trab_temp_31Out", "n_trab_temp_31Dez", "n_trab_temp_medio"})
            x.zero(n);
        x.start("fluxo_entradas_saidas");
        x.menWomen("entradas", QStringLiteral("0"), QStringLiteral("0"));
        x.menWomen("saidas", QStringLiteral("0"), QStringLiteral("0"));
        x.end();
        auto groups = [&x](std::initializer_list<const char *> names, std::initializer_list<const char *> children) {
            for (const char *n : names) {
                x.start(n);
                for (const char *child : children)
                    x.menWomen(child, QStringLiteral("0"), QStringLiteral("0"));
                x.end();
            }
        };
        groups({"dist_grupos_etarios_total", "dist_grupos_etarios_incap_inf60", "dist_grupos_etarios_incap_60_a80",
                "dist_grupos_etarios_sup80"},
               {"men_18", "de_18_a_34", "de_35_a_44", "de_45_a_64", "de_65_a_mais"});
        groups({"dist_habil_lit_total", "dist_habil_incap_inf60", "dist_habil_incap_60_a80", "dist_habil_sup80"},
               {"inf_3ciclo", "_3ciclo", "ens_secundario", "ens_pos_secundario", "ens_superior"});
        x.element("vol_negocios", number(c, "VOLUMENEGOCIOS"), {{"ano", year}});
        x.element("capital_social", number(c, "CAPITALSOCIAL"));
        x.element("cap_social_priv_nac", number(c, "PRCPRIVADONAC"));
        x.element("cap_social_estrang", number(c, "PRCESTRANGEIRO"));
        x.element("cap_social_pub_nac", number(c, "PRCPUBLICO"));
        for (const char *n :
             {"finan_ent", "mont_remun_horas_form", "rest_finan_ent", "finan_ext_ent", "finan_fse",
              "finan_outras_fontes", "encarg_globais_form_prof", "encarg_org_sst", "encarg_org_esp_trab",
              "encarg_aqui_bens", "encarg_form", "encarg_outros", "encarg_total"})
            x.zero(n);
        x.start("outros_dados_comp_31Out");
        x.element("vab", QStringLiteral("0"), {{"ano", year}});
        for (const char *n :
             {"custos_pessoal", "amort_exerc", "provi_exerc", "custos_perdas", "impost_rend", "res_liquido"})
            x.zero(n);
        for (const char *n : {"encarg_admin", "encarg_n_admin"}) {
            x.start(n);
            for (const char *child : {"subs_doenca", "pensoes", "outras"}) {
                x.start(child);
                x.zero("valor");
                x.element("origem_encargo", QStringLiteral("0"), {{"tbl", QStringLiteral("RU_ORIENC")}});
                x.end();
            }
            x.end();
        }
        x.zero("encarg_accao");
        x.zero("poten_max_anual");
        x.start("horas_n_trab_ano");
        auto reason = [&x](const QString &code, double paidMen, double paidWomen, double unpaidMen,
                           double unpaidWomen) {
            x.start("horas_n_trab");
            x.element("motivo", code, {{"tbl", QStringLiteral("RU_MHNT")}});
            x.menWomen("horas_aus_remun", Money::toShortest(paidMen), Money::toShortest(paidWomen));
            x.menWomen("horas_aus_n_remun_h", Money::toShortest(unpaidMen), Money::toShortest(unpaidWomen));
            x.end();
        };
        auto sum = [](const Sums &s, const QString &code, const char *sex) {
            const auto it = s.find({code, QString::fromLatin1(sex)});
            return it == s.end() ? 0.0 : it->second;
        };
        if (reasons.isEmpty())
            reason(QStringLiteral("0"), 0, 0, 0, 0);
        for (const QString &r : reasons)
            reason(r, sum(paid, r, "M"), sum(paid, r, "F"), sum(unpaid, r, "M"), sum(unpaid, r, "F"));
        x.end(); // horas_n_trab_ano
        x.end(); // outros_dados_comp_31Out
        x.end(); // anexo_zero
        return QString();
    });
}

// ---------------------------------------------------------------- annex A

namespace {

// The texts annex A writes, kept for the whole document in one block: a text of ASCII bytes
// alone as those bytes (written byte for byte, as the encoder writes them); any other decoded
// and cleaned as a QString, as before. No string is made for each value read.
class Texts
{
public:
    struct Ref
    {
        quint32 at = 0;
        quint32 size = 0;
        qint32 wide = -1; // index of a decoded text
    };

    // As stored.
    Ref plain(QByteArrayView bytes) { return ascii(bytes) ? keep(bytes) : keep(QString::fromUtf8(bytes)); }
    // cleanCode: on ASCII "&" and the brackets are the same bytes as the same characters.
    Ref code(QByteArrayView bytes)
    {
        if (!ascii(bytes))
            return keep(cleanCode(QString::fromUtf8(bytes)));
        Ref r{static_cast<quint32>(m_bytes.size()), 0, -1};
        for (const char c : bytes) {
            if (c != '<' && c != '>')
                m_bytes.push_back(c == '&' ? 'e' : c);
        }
        r.size = static_cast<quint32>(m_bytes.size() - r.at);
        return r;
    }
    // cleanName in UTF-8: the listed letters are two bytes (C3 xx) each. When what is left is
    // all ASCII, every other byte was one of those pairs or ASCII, so the bytes were valid and
    // decode to what the cleaning of the text gives; otherwise the text is cleaned decoded.
    Ref name(QByteArrayView bytes)
    {
        Ref r{static_cast<quint32>(m_bytes.size()), 0, -1};
        bool plainOut = true;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == 0xC3 && i + 1 < bytes.size()) {
                if (const char letter = unaccented(static_cast<unsigned char>(bytes[i + 1]))) {
                    m_bytes.push_back(letter);
                    ++i;
                    continue;
                }
            }
            if (c >= 0x80) {
                plainOut = false;
                break;
            }
            if (c != '>')
                m_bytes.push_back(static_cast<char>(c));
        }
        if (!plainOut) {
            m_bytes.resize(r.at);
            return keep(cleanName(QString::fromUtf8(bytes)));
        }
        r.size = static_cast<quint32>(m_bytes.size() - r.at);
        return r;
    }

    bool isEmpty(Ref r) const { return r.wide >= 0 ? m_wide[static_cast<size_t>(r.wide)].isEmpty() : r.size == 0; }
    void write(XmlBytes &w, Ref r) const
    {
        if (r.wide >= 0)
            w.characters(m_wide[static_cast<size_t>(r.wide)]);
        else
            w.asciiCharacters(std::string_view(m_bytes.data() + r.at, r.size));
    }

private:
    static bool ascii(QByteArrayView bytes)
    {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }
    // The second byte of a letter cleanName writes without its accent.
    static char unaccented(unsigned char second)
    {
        switch (second) {
        case 0xA7:
            return 'c'; // ç
        case 0x87:
            return 'C'; // Ç
        case 0xB5:
        case 0xB3:
            return 'o'; // õ ó
        case 0x95:
        case 0x93:
            return 'O'; // Õ Ó
        case 0xA3:
        case 0xA1:
        case 0xA0:
            return 'a'; // ã á à
        case 0x83:
        case 0x81:
        case 0x80:
            return 'A'; // Ã Á À
        case 0xA9:
            return 'e'; // é
        case 0x89:
            return 'E'; // É
        case 0xAD:
            return 'i'; // í
        case 0x8D:
            return 'I'; // Í
        default:
            return 0;
        }
    }
    Ref keep(QByteArrayView bytes)
    {
        Ref r{static_cast<quint32>(m_bytes.size()), static_cast<quint32>(bytes.size()), -1};
        m_bytes.append(bytes.data(), static_cast<size_t>(bytes.size()));
        return r;
    }
    Ref keep(QString text)
    {
        m_wide.push_back(std::move(text));
        return {0, 0, static_cast<qint32>(m_wide.size() - 1)};
    }

    std::string m_bytes;
    std::vector<QString> m_wide;
};

// An employee as annex A writes it, read once: texts, dates, and the six codes already looked
// up in their tables; the texts the annex writes through cleanCode cleaned here, once.
struct Employee
{
    Texts::Ref name, regime, niss, contract, irct, irctApplication, workRegime, duration, organisation;
    bool male = false;
    QDate birth, start, promotion;
    double weeklyHours = 0;
    std::array<Texts::Ref, 6> codes; // nationality, schooling, situation, profession, category, level
    int missing = -1;                // the first code not in its table
    QString missingCode;             // as stored, for its message
};

// The stored date of a column read as text; no date for null, an unreadable text or the
// system's empty date.
QDate dateOf(const NativeQuery &q, int col)
{
    const QDate d = q.date(col);
    return d.isValid() && d.year() >= 1900 ? d : QDate(); // 30/12/1899: the system's empty date
}

// "M" once trimmed, as the text's trimmed() would see it.
bool isMale(QByteArrayView bytes)
{
    const QByteArrayView t = bytes.trimmed();
    if (t == "M")
        return true;
    return t.size() > 1 && QString::fromUtf8(bytes).trimmed() == QLatin1String("M");
}

struct WorkRow
{
    int employee = 0;
    std::array<Money::Amount, 6> values{}; // the pay columns
    double paidHours = 0;
    double overtimeHours = 0;
};

// A code table's texts, cleaned when `cleaned` (category and level are written as held).
QHash<int, Texts::Ref> codeTable(Database &db, Texts &texts, const char *table, const char *column, bool cleaned)
{
    QHash<int, Texts::Ref> out;
    NativeQuery q(db, QStringLiteral("SELECT CODIGO, %1 FROM SQSSALSTANDARD.%2")
                          .arg(QString::fromLatin1(column), QString::fromLatin1(table)));
    while (q.next())
        out.insert(q.intValue(0), cleaned ? texts.code(q.utf8(1)) : texts.plain(q.utf8(1)));
    return out;
}

} // namespace

SingleReportDocument buildAnnexA(Database &company, const QString &user, const QString &year,
                                 const SingleReportSettings &settings)
{
    const Frame frame(company, year, settings);

    // The user's work rows of the year, by establishment in DETAIL order.
    std::map<int, std::vector<WorkRow>> work;
    {
        NativeQuery q(
            company,
            QStringLiteral("SELECT ESTABEL, FUNCNRO, VALORCOL1, VALORCOL2, VALORCOL3, VALORCOL4, VALORCOL5, VALORCOL6, "
                           "HORAS1, HORAS2 FROM %1 WHERE UTIL = ? AND ANO = ? ORDER BY ESTABEL, DETAIL")
                .arg(kDet),
            {user, year});
        std::vector<WorkRow> *rows = nullptr;
        int establishment = 0;
        while (q.next()) {
            WorkRow r;
            r.employee = q.intValue(1);
            for (int c = 0; c < 6; ++c)
                r.values[static_cast<size_t>(c)] = Money::amountOf(q.doubleValue(2 + c));
            r.paidHours = q.doubleValue(8);
            r.overtimeHours = q.doubleValue(9);
            if (!rows || q.intValue(0) != establishment) {
                establishment = q.intValue(0);
                rows = &work[establishment];
            }
            rows->push_back(r);
        }
    }
    // Rows under an establishment the document leaves out would be lost: stop naming it.
    for (const auto &[code, rows] : work) {
        if (rows.empty())
            continue;
        const auto it = std::find_if(frame.establishments.begin(), frame.establishments.end(),
                                     [code](const Establishment &e) { return e.code == code; });
        SingleReportDocument stop;
        if (it == frame.establishments.end())
            stop.failure = QStringLiteral("Estabelecimento Inexistente : %1").arg(code);
        else if (it->entity().isEmpty())
            stop.failure = QStringLiteral("Estabelecimento sem Entidade do Relatório Único : %1").arg(code);
        if (!stop.complete())
            return stop;
    }

    Texts texts;
    const QHash<int, Texts::Ref> tables[6] = {
        codeTable(company, texts, "NACIONAL", "QUAPESSOAL", true),
        codeTable(company, texts, "HABILITACOES", "SIGLA", true),
        codeTable(company, texts, "SITPROFISSAO", "SIGLA", true),
        codeTable(company, texts, "PROFISSOES", "CODPROFISS", true),
        codeTable(company, texts, "CATEGORIAS", "CATPROF", false),
        codeTable(company, texts, "NIVQUALIF", "QUADPESSOAL", false),
    };
    std::map<std::pair<int, int>, Employee> employees;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT ESTABEL, CODIGO, NOME, LEI2098, BENEFICIARIO, SEXO, DATANASC, "
                                     "DATINICONTRACTO, DATULTPROMOCAO, TIPOCONTRACTO, IRCT, APLIC_IRCT, REGDURTRAB, "
                                     "HORASSEMANA, DURTRAB, ORGTMPTRAB, NACIONALIDADE, HABILLITER, SITPROFISSAO, "
                                     "PROFISSAO, CATEGORIA, NIVELQUALIF FROM FUNC"));
        while (q.next()) {
            Employee f;
            f.name = texts.name(q.utf8(2));
            f.regime = texts.plain(q.utf8(3));
            f.niss = texts.plain(q.utf8(4));
            f.male = isMale(q.utf8(5));
            f.birth = dateOf(q, 6);
            f.start = dateOf(q, 7);
            f.promotion = dateOf(q, 8);
            f.contract = texts.code(q.utf8(9));
            f.irct = texts.plain(q.utf8(10));
            f.irctApplication = texts.plain(q.utf8(11));
            f.workRegime = texts.code(q.utf8(12));
            f.weeklyHours = q.doubleValue(13);
            f.duration = texts.code(q.utf8(14));
            f.organisation = texts.code(q.utf8(15));
            for (int i = 0; i < 6; ++i) {
                const int col = 16 + i;
                const auto it = q.isNull(col) ? tables[i].cend() : tables[i].constFind(q.intValue(col));
                if (it != tables[i].cend()) {
                    f.codes[static_cast<size_t>(i)] = *it;
                } else if (f.missing < 0) {
                    f.missing = i;
                    f.missingCode = q.text(col);
                }
            }
            employees.emplace(std::pair{q.intValue(0), q.intValue(1)}, std::move(f));
        }
    }

    // The year's overtime hours of every worker, in one query.
    std::map<std::pair<int, int>, double> overtime;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT M.ESTNRO, M.FUNCNRO, SUM(D.QTD) FROM RECIBODET D "
                                     "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                     "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                                     "WHERE M.ANO = ? AND T.AGRUPATRANS = 'EX' AND D.UNIDADE = 'Hrs' "
                                     "GROUP BY M.ESTNRO, M.FUNCNRO"),
                      {year});
        while (q.next())
            overtime[{q.intValue(0), q.intValue(1)}] = q.doubleValue(2);
    }

    std::size_t rowCount = 0;
    for (const auto &[code, rows] : work)
        rowCount += rows.size();
    // Some 2,200 bytes a worker; room a little beyond, touched only as it is written.
    const auto reserve = static_cast<qsizetype>(rowCount) * 2600 + (1 << 16);
    return frame.write(
        company,
        [&](Xml &x) -> QString {
            const Row &c = frame.company;
            x.startIn("anexo_qp", settings.annexANamespace,
                      {{"XML_DATA", QStringLiteral("1.3.2")}, {"ano", year}, {"entidade", text(c, "ENTIDADE")}});
            x.element("nome_entidade", text(c, "NOME"));
            x.element("total_pess_servico_31Out", integer(c, "NROPESSOAS"));
            x.element("cae_31Out", text(c, "CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
            x.element("natJur_31Out", text(c, "ANEXO3"), {{"tbl", QStringLiteral("RU_NATJUR")}});
            const auto active = frame.withEntity();
            if (active.empty()) {
                x.empty("estabs");
            } else {
                x.start("estabs");
            }
            for (const Establishment *e : active) {
                x.start("estab", {{"id", e->entity()},
                                  {"sede", e == active.front() ? QStringLiteral("S") : QStringLiteral("N")}});
                x.element("pess_servico_31Out", integer(e->row, "NROPESSOAS"));
                x.element("cae_31Out", text(e->row, "CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
                const auto rows = work.find(e->code);
                if (rows == work.end() || rows->second.empty()) {
                    x.empty("trabalhadores");
                    x.end();
                    continue;
                }
                x.start("trabalhadores");
                for (const WorkRow &w : rows->second) {
                    const auto found = employees.find({e->code, w.employee});
                    if (found == employees.end())
                        return QStringLiteral("Funcionário Inexistente %1").arg(w.employee);
                    const Employee &f = found->second;
                    if (!f.birth.isValid())
                        return QStringLiteral("Data de Nascimento Inexistente, Func.Nº %1").arg(w.employee);
                    if (!f.start.isValid())
                        return QStringLiteral("Data de Início do Contrato Inexistente, Func.Nº %1").arg(w.employee);
                    // The codes are checked in the order the entry writes them.
                    static const char *const missingCode[6] = {
                        "Código de Nacionalidade Inexistente : ", "Habilitação Literária Inválida : ",
                        "Situação na Profissão Inválida : ",      "Profissão Inválida : ",
                        "Categoria Profissional Inválida : ",     "Nível de Qualificação Inválido : ",
                    };
                    if (f.missing >= 0)
                        return QString::fromUtf8(missingCode[f.missing]) + f.missingCode;
                    const auto &codes = f.codes;
                    const bool paid = Money::roundCents(w.values[0]) > 0;
                    const auto extra = overtime.find({e->code, w.employee});

                    x.start("trabalhador");
                    x.text("nome", texts, f.name);
                    x.coded("ident_reg_apli", texts, f.regime, "RU_REREAP");
                    x.text("niss", texts, f.niss);
                    x.coded("sexo", f.male ? u"1" : u"2", "RU_SX");
                    x.month("data_nasc", f.birth);
                    x.month("data_entr_emp", f.start);
                    x.month("data_ult_prom", f.promotion != f.start ? f.promotion : QDate());
                    x.coded("tipo_contr", texts, f.contract, "RU_TIPCON");
                    x.coded("nacionalidade", texts, codes[0], "RU_CODPAIS");
                    x.coded("habil_lit", texts, codes[1], "RU_HABLIT");
                    x.coded("sit_prof", texts, codes[2], "RU_SITPROF");
                    x.coded("profissao", texts, codes[3], "RU_CPP");
                    x.coded("irct", texts, f.irct, "RU_IRCT");
                    x.coded("aplic_irct", texts, f.irctApplication, "RU_APLICIRCT");
                    x.coded("cat_prof", texts, codes[4], "RU_CATPROF");
                    x.coded("rdt", texts, f.workRegime, "RU_RG_DU_TRB");
                    x.number("pnt", f.weeklyHours * 10);
                    x.coded("dur_temp_trab", texts, f.duration, "RU_DU_TMP_TRB");
                    x.coded("nivel_qual", texts, codes[5], "RU_NVLQLF");
                    x.coded("org_temp_trab", texts, f.organisation, "RU_ORG_TMP_TRB");
                    for (const char *pay : {"rem_devida_Out", "rem_paga_Out"}) {
                        if (paid)
                            x.number(pay, Money::toDouble(w.values[0]));
                        else
                            x.w.asciiElement(pay, "0.0");
                    }
                    x.number("horas_remun_Out", w.paidHours);
                    x.number("sub_ref_Out", Money::toDouble(w.values[4]));
                    x.number("sub_turn_Out", Money::toDouble(w.values[5]));
                    x.number("out_sub_Out", Money::toDouble(w.values[1]));
                    x.number("prest_ir_Out", Money::toDouble(w.values[3]));
                    x.number("r_supl_Out", Money::toDouble(w.values[2]));
                    x.number("horas_supl_Out", w.overtimeHours);
                    x.number("t_horas_1art227", Money::round(extra == overtime.end() ? 0.0 : extra->second, 0));
                    x.w.asciiElement("t_horas_2art227", "0");
                    x.end(); // trabalhador
                }
                x.end(); // trabalhadores
                x.end(); // estab
            }
            if (!active.empty())
                x.end(); // estabs
            x.end();     // anexo_qp
            return QString();
        },
        reserve);
}

// ---------------------------------------------------------------- publishing

QString publishSingleReport(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QFileInfo dir(folder);
    if (!dir.isDir())
        return QStringLiteral("Pasta Inexistente : %1").arg(QDir::toNativeSeparators(folder));
    const QString base = QDir(folder).filePath(name);
    QSaveFile text(base + QStringLiteral(".txt"));
    QSaveFile xml(base + QStringLiteral(".XML"));
    for (QSaveFile *f : {&text, &xml}) {
        if (!f->open(QIODevice::WriteOnly) || f->write(bytes) != bytes.size()) {
            const QString why = QStringLiteral("Erro ao gravar o ficheiro %1 : %2")
                                    .arg(QDir::toNativeSeparators(f->fileName()), f->errorString());
            text.cancelWriting();
            xml.cancelWriting();
            return why;
        }
    }
    // Both copies are whole on disk before either replaces its old file.
    for (QSaveFile *f : {&text, &xml}) {
        if (!f->commit())
            return QStringLiteral("Erro ao gravar o ficheiro %1 : %2")
                .arg(QDir::toNativeSeparators(f->fileName()), f->errorString());
    }
    return QString();
}

} // namespace zz::legalmaps
