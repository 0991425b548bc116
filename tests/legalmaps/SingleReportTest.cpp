// The single report's two XML documents: the frame, annex zero, annex A, publishing, and the
// window's road.
#include "data/Session.h"
#include "legalmaps/jobs/SingleReportAnnexA.h"
#include "legalmaps/jobs/SingleReportAnnexZero.h"
#include "legalmaps/jobs/SingleReportPublish.h"
#include "legalmaps/ui/SingleReportWindow.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/legalmaps/PersonnelFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace zz::legalmaps;

namespace {

// A parsed element: enough of a tree to look at what a document says.
struct Node
{
    // The local name without prefix; the namespace is kept apart in ns so that tests can check
    // both.
    QString name;
    QString ns;
    QHash<QString, QString> attributes;
    // Character data directly inside this element. For an element with children this includes the
    // layout whitespace between them, which leaf() hides.
    QString text;
    // Children are held by value, so pointers returned by child(), all() and at() are valid only
    // while the parsed root lives and is not changed.
    std::vector<Node> children;

    // Finds the index-th child among those with this name. The index goes down only on a name
    // match, because the && skips the second test otherwise. Too few matches give nullptr.
    const Node *child(const QString &n, int index = 0) const
    {
        for (const Node &c : children)
            if (c.name == n && index-- == 0)
                return &c;
        return nullptr;
    }
    std::vector<const Node *> all(const QString &n) const
    {
        std::vector<const Node *> out;
        for (const Node &c : children)
            if (c.name == n)
                out.push_back(&c);
        return out;
    }
    // Follows a path of names: "body/entity_data/entity".
    const Node *at(const QString &path) const
    {
        // Each step takes the first child with that name. Once a part is missing, n stays nullptr
        // for the rest of the path, so the result is nullptr rather than a crash.
        const Node *n = this;
        for (const QString &part : path.split(QLatin1Char('/'))) {
            n = n ? n->child(part) : nullptr;
        }
        return n;
    }
    QString textAt(const QString &path) const
    {
        // A missing element gives a text naming its path, so a failed comparison shows which part
        // of the document is absent.
        const Node *n = at(path);
        return n ? n->text : QStringLiteral("<missing %1>").arg(path);
    }
};

Node parse(const QByteArray &bytes, QString *error)
{
    QXmlStreamReader r(bytes);
    Node root;
    // The open elements, outermost first, with an artificial root at the bottom that takes the
    // document element.
    std::vector<Node *> stack{&root};
    // atEnd() is also true after a parse error, so malformed input ends the loop and is reported
    // through error.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            Node n;
            n.name = r.name().toString();
            n.ns = r.namespaceUri().toString();
            for (const QXmlStreamAttribute &a : r.attributes())
                n.attributes.insert(a.qualifiedName().toString(), a.value().toString());
            stack.back()->children.push_back(n);
            // The pointer is taken after the push, since growing the vector may move its elements.
            // Only closed siblings can move then: the elements on the stack are ancestors, and
            // their own vectors are not touched while a descendant is open.
            stack.push_back(&stack.back()->children.back());
        } else if (r.isEndElement()) {
            stack.pop_back();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            stack.back()->text += r.text();
        } else if (r.isCharacters() && stack.size() > 1) {
            // Whitespace inside a leaf keeps its meaning (a single blank).
            stack.back()->text += r.text();
        }
    }
    *error = r.hasError() ? r.errorString() : QString();
    return root.children.empty() ? Node{} : root.children.front();
}

// The leaf's own text: whitespace between child elements is layout only.
QString leaf(const Node *n)
{
    // Use this rather than textAt() where whitespace matters: an element with children gives an
    // empty text, a true leaf gives exactly what was written.
    if (!n)
        return QStringLiteral("<missing>");
    return n->children.empty() ? n->text : QString();
}

// Fixed values in place of the installed settings, so the documents can be compared byte for byte.
// The tests find the namespaces again on the elements and the last value as the application's
// company.
const SingleReportSettings kSettings{QStringLiteral("urn:teste:ru"), QStringLiteral("urn:teste:entity"),
                                     QStringLiteral("urn:teste:ru/anexo_zero"), QStringLiteral("urn:teste:ru/anexo_qp"),
                                     QStringLiteral("Firma Teste")};

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be read gives a marker, so it cannot be mistaken for an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Establishment 1 without an entity, 2 and 3 with; three workers with October receipts and a
// year of absences and overtime.
class SingleReport : public ::testing::Test, public zz::test::PersonnelCompany
{
protected:
    SingleReport()
    {
        zz::Database &db = *company;
        // The name holds an ampersand to test escaping, and ANEXO2A is empty, which makes annex
        // zero declare no association.
        db.exec(QStringLiteral(
            "INSERT INTO EMPRESAQP (REGISTO, ENTIDADE, NIF, NISS, NOME, MORADA, LOCALIDADE, CODPOSTAL, "
            "CODPOSTALDESCRI, "
            "ANEXO1, ANEXO2A, CAE, ANEXO3, TELEFONE, EMAIL, NROPESSOAS, VOLUMENEGOCIOS, CAPITALSOCIAL, PRCPRIVADONAC, "
            "PRCESTRANGEIRO, PRCPUBLICO) VALUES (1, 'E0001', '500000000', '20000000001', 'A & B, Lda', 'Rua Principal "
            "1', "
            "'Porto', '4000123', 'PORTO', '131201', '', '25110', '12', '221234567', 'geral@ab.pt', 3, 1500000, 50000, "
            "87.5, 12.5, 0)"));
        // The establishment's location comes from this description, "Porto Centro", while its zip
        // code is written as 4000123, without the hyphen.
        db.exec(QStringLiteral(
            "INSERT INTO SQSSALSTANDARD.CODPOSTAL (CODIGO, DESIGNACAO) VALUES ('4000-123', 'Porto Centro')"));
        db.exec(QStringLiteral(
            "INSERT INTO SQSSALSTANDARD.NIVQUALIF (CODIGO, DESIGNACAO, QUADPESSOAL) VALUES (1, 'Qualificado', '4')"));
        addEstablishment(1);
        addEstablishment(2, QStringLiteral("4000-123"));
        addEstablishment(3, QStringLiteral("1000-100"));
        // Giving establishments 2 and 3 an entity is what brings them into the documents;
        // establishment 1 stays without.
        db.exec(QStringLiteral(
            "UPDATE ESTABEL SET ENTIDADE = 'E0002', MORADA1 = 'Rua A', MORADA2 = 'Lote 3' WHERE CODIGO = 2"));
        db.exec(QStringLiteral("UPDATE ESTABEL SET ENTIDADE = 'E0003', NROPESSOAS = 1 WHERE CODIGO = 3"));
        addWorker(2, 7, QStringLiteral("JOÃO CONCEIÇÃO"));
        addWorker(2, 8, QStringLiteral("Sá Álvaro"), 37.5);
        addWorker(3, 9, QStringLiteral("Rui <Silva>"));
        // No WHERE, so all three workers get these values. Annex A refuses a worker without a
        // start of contract or with an unknown qualification level.
        db.exec(
            QStringLiteral("UPDATE FUNC SET DATINICONTRACTO = ?, NIVELQUALIF = 1, DURTRAB = 'TC', ORGTMPTRAB = 'N', "
                           "IRCT = '123', APLIC_IRCT = '1'"),
            {day(2010, 9, 1)});
        // A last promotion equal to the start of contract is written as an empty date. The
        // contract code A&B tests the cleaning of codes and comes out as AeB. Workers 8 and 9 stay
        // female, as addWorker made them.
        db.exec(QStringLiteral("UPDATE FUNC SET SEXO = 'M', DATANASC = ?, DATULTPROMOCAO = DATINICONTRACTO, "
                               "TIPOCONTRACTO = 'A&B' WHERE CODIGO = 7"),
                {day(1970, 5, 3)});
        // A promotion after the start of contract is written, as year and month: 2020-06.
        db.exec(QStringLiteral("UPDATE FUNC SET DATULTPROMOCAO = ? WHERE CODIGO = 8"), {day(2020, 6, 15)});

        // October: 7 paid 1000 with 12.5 overtime hours; 8 a base pay line of 0; 9 more absence than pay.
        int r = addReceipt(2, 7);
        // Worker 7 gets 176 paid hours, and the 12.5 overtime hours round to 13.
        addLine(r, 1, 1000, 0);
        addLine(r, 30, 100, 0, 12.5, "Hrs");
        r = addReceipt(2, 8);
        // A base pay line of 0 gives no paid hours, so worker 8 is declared with 0 instead of a
        // month's 165. Transactions 50, 60 and 20 then fill three separate subsidy fields with 40,
        // 30 and 50.
        addLine(r, 1, 0, 0);
        addLine(r, 20, 50, 0);
        addLine(r, 50, 40, 0);
        addLine(r, 60, 30, 0);
        r = addReceipt(3, 9);
        addLine(r, 1, 900, 0);
        // 900 - 1000 is negative and is declared as 0.0, while the hours still lose the 8 of
        // absence: 176 - 8 = 168. The same 8 hours also count in annex zero's yearly absences.
        addLine(r, 40, 0, 1000, 8, "Hrs");

        // Absence reasons: 41 and 40 unpaid, 90 and 92 paid, 91 a statistic of family FI (listed, no hours).
        addTransaction(90, "E", 4, "FJ");
        addTransaction(91, "E", 4, "FI");
        addTransaction(92, "E", 4, "FJ");
        // Several transactions may share one reason: 41, 90 and 92 all add to reason 10.
        for (const auto &[trans, reason] :
             {std::pair{41, "10"}, std::pair{90, "10"}, std::pair{92, "10"}, std::pair{40, "20"}, std::pair{91, "30"}})
            db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET RU_FALTAS = ? WHERE CODIGO = ?"),
                    {QString::fromLatin1(reason), trans});
        r = addReceipt(2, 7, 31, 3);
        // Worker 7's paid absences add up in hours: 8 in hours and 2 days of 8 make 24 for reason
        // 10.
        addLine(r, 90, 0, 0, 8, "Hrs");
        addLine(r, 92, 0, 0, 2, "Dias");
        addLine(r, 30, 10, 0, 1, "Dias"); // overtime in days: not part of the year's hours
        r = addReceipt(2, 8, 30, 4);
        // These 3 hours join worker 9's 8 hours of October. Both workers are women, so reason 20
        // reaches 11 unpaid hours in the women's column.
        addLine(r, 40, 0, 30, 3, "Hrs");
        r = addReceipt(3, 9, 31, 5);
        addLine(r, 91, 0, 0, 5, "Hrs");
    }

    SingleReportDocument annexA()
    {
        // Annex A is built from the stored tables, so they are rebuilt first for the same user and
        // year. EXPECT is used because ASSERT cannot appear in a function that returns a value.
        const PersonnelTables t = rebuildSingleReportTables(*company, kUser, kYear);
        EXPECT_TRUE(t.complete()) << t.failure.toStdString();
        return buildAnnexA(*company, kUser, kYear, kSettings);
    }

    // The document against its golden copy; a difference leaves the new one beside the build.
    void expectGolden(const QByteArray &bytes, const char *name)
    {
        // Compares bytes, so line ends and encoding count too. A golden copy that cannot be read
        // also counts as a difference, and the new document is then written out.
        const QString golden = QStringLiteral(ZZ_TEST_FIXTURES "/singlereport/") + QString::fromLatin1(name);
        const QByteArray expected = readAll(golden);
        if (bytes != expected) {
            QFile out(QStringLiteral(ZZ_BUILD_DIR "/") + QString::fromLatin1(name));
            if (out.open(QIODevice::WriteOnly))
                out.write(bytes);
            // Records the failure without ending the test, so the checks on the document's
            // structure still run and help to explain it.
            ADD_FAILURE() << name << " differs from its golden copy; the new one is in "
                          << out.fileName().toStdString();
        }
    }

    static inline const QString kUser = QStringLiteral("ANA");
    zz::MessageRecorder messages;
};

TEST_F(SingleReport, TheFrameNamesOneHeadOfficeAndKeepsTextsWhole)
{
    const SingleReportDocument doc = buildAnnexZero(*company, kYear, kSettings);
    ASSERT_TRUE(doc.complete()) << doc.failure.toStdString();
    // The document starts straight with the declaration, with no byte order mark before it.
    EXPECT_TRUE(doc.bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(doc.bytes.contains("<name>A &amp; B, Lda</name>"));
    // Equal counts mean that each line feed belongs to a CR LF pair.
    EXPECT_EQ(doc.bytes.count("\n"), doc.bytes.count("\r\n"));
    QString error;
    const Node root = parse(doc.bytes, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(root.name, QStringLiteral("relatorio_unico"));
    EXPECT_EQ(root.ns, QStringLiteral("urn:teste:ru"));
    EXPECT_EQ(root.attributes.value(QStringLiteral("XML_DATA")), QStringLiteral("3.2.2"));
    EXPECT_EQ(root.textAt(QStringLiteral("header/aplicacao/empresa")), QStringLiteral("Firma Teste"));

    const Node *active = root.at(QStringLiteral("body/entity_data/active_estabs"));
    ASSERT_TRUE(active);
    EXPECT_EQ(active->attributes.value(QStringLiteral("year_ref")), kYear);
    // Flattens each list to its annex name followed by id=hq pairs, so one comparison covers
    // content and order.
    QStringList lists;
    for (const Node *e : active->all(QStringLiteral("estabs"))) {
        QString line = e->attributes.value(QStringLiteral("annex")) + QLatin1Char(':');
        for (const Node &x : e->children)
            line += x.attributes.value(QStringLiteral("id")) + QLatin1Char('=')
                    + x.attributes.value(QStringLiteral("hq")) + QLatin1Char(' ');
        lists << line.trimmed();
    }
    // Six lists are written, three of them empty. In the others the first establishment with an
    // entity is the head office and the next is not; establishment 1 appears nowhere.
    EXPECT_EQ(lists, (QStringList{"ZRO:", "QP:E0002=true E0003=false", "FEST:", "RFC:", "SST:E0002=true E0003=false",
                                  "GRV:E0002=true E0003=false"}));

    const Node *entity = root.at(QStringLiteral("body/entity_data/entity"));
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->ns, QStringLiteral("urn:teste:entity"));
    // The parser has undone the escaping here; the raw bytes were checked above for the escaped
    // ampersand.
    EXPECT_EQ(leaf(entity->child(QStringLiteral("name"))), QStringLiteral("A & B, Lda"));
    EXPECT_EQ(entity->textAt(QStringLiteral("address/zipcode")), QStringLiteral("4000123"));
    const auto estabs = entity->child(QStringLiteral("estabs"))->all(QStringLiteral("estab"));
    // Must stop the test on a wrong size, since both elements are accessed below.
    ASSERT_EQ(estabs.size(), 2u);
    EXPECT_EQ(estabs[0]->textAt(QStringLiteral("estab_id")), QStringLiteral("E0002"));
    EXPECT_EQ(estabs[0]->textAt(QStringLiteral("hq")), QStringLiteral("true"));
    EXPECT_EQ(estabs[0]->textAt(QStringLiteral("num")), QStringLiteral("0"));
    EXPECT_EQ(estabs[0]->textAt(QStringLiteral("address/address")), QStringLiteral("Rua ALote 3"));
    // The stored 4000-123 loses its hyphen here, and the location below is the description found
    // under that code.
    EXPECT_EQ(estabs[0]->textAt(QStringLiteral("address/zipcode")), QStringLiteral("4000123"));
    EXPECT_EQ(estabs[0]->textAt(QStringLiteral("address/location")), QStringLiteral("Porto Centro"));
    EXPECT_EQ(estabs[1]->textAt(QStringLiteral("hq")), QStringLiteral("false"));
    EXPECT_EQ(estabs[1]->textAt(QStringLiteral("num")), QStringLiteral("1"));
    EXPECT_EQ(estabs[1]->textAt(QStringLiteral("address/location")), QStringLiteral("Lisboa"));

    // No establishment with an entity: empty lists and an entity without establishments.
    company->exec(QStringLiteral("UPDATE ESTABEL SET ENTIDADE = NULL"));
    const Node bare = parse(buildAnnexZero(*company, kYear, kSettings).bytes, &error);
    ASSERT_TRUE(error.isEmpty());
    // The lists themselves must still be there, six of them, just without children.
    for (const Node *e : bare.at(QStringLiteral("body/entity_data/active_estabs"))->all(QStringLiteral("estabs")))
        EXPECT_TRUE(e->children.empty()) << e->attributes.value(QStringLiteral("annex")).toStdString();
    EXPECT_EQ(bare.at(QStringLiteral("body/entity_data/active_estabs"))->all(QStringLiteral("estabs")).size(), 6u);
    const Node *none = bare.at(QStringLiteral("body/entity_data/entity/estabs"));
    // Separates an empty element, which is expected, from one left out.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->children.empty());

    // An establishment's postal code missing from the postal codes stops the document.
    company->exec(QStringLiteral("UPDATE ESTABEL SET ENTIDADE = 'E0003', CODPOSTAL = '9999-999' WHERE CODIGO = 3"));
    const SingleReportDocument stopped = buildAnnexZero(*company, kYear, kSettings);
    EXPECT_EQ(stopped.failure, QStringLiteral("Código Postal Inexistente c/ o nº : 9999-999"));
    // A failure carries a message and no bytes, so there is no partial document to publish.
    EXPECT_TRUE(stopped.bytes.isEmpty());
}

TEST_F(SingleReport, AnnexZeroSumsTheYearsAbsencesByReasonAndSex)
{
    const QLocale old;
    // Portuguese formatting uses a decimal comma. Building under it shows that the document's
    // numbers do not follow the locale: 12.5 keeps its point. The old locale returns before the
    // first ASSERT, so a failed check cannot leave the setting to later tests.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    const SingleReportDocument doc = buildAnnexZero(*company, kYear, kSettings);
    QLocale::setDefault(old);
    ASSERT_TRUE(doc.complete()) << doc.failure.toStdString();
    expectGolden(doc.bytes, "RU_ANEXO_ZERO.xml");

    QString error;
    const Node root = parse(doc.bytes, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const Node *annex = root.at(QStringLiteral("body/anexos/anexo_zero"));
    ASSERT_TRUE(annex);
    EXPECT_EQ(annex->ns, QStringLiteral("urn:teste:ru/anexo_zero"));
    EXPECT_EQ(annex->attributes.value(QStringLiteral("entidade")), QStringLiteral("E0001"));
    // N because ANEXO2A is empty; further down the value 007 turns it into S.
    EXPECT_EQ(annex->child(QStringLiteral("associacoes"))->attributes.value(QStringLiteral("inscrita")),
              QStringLiteral("N"));
    // S because of worker 7's 12.5 overtime hours in October.
    EXPECT_EQ(annex->child(QStringLiteral("trab_suplementar"))->attributes.value(QStringLiteral("horas_realizadas")),
              QStringLiteral("S"));
    // With overtime the field holds a single blank, which is why parse() keeps whitespace inside
    // an element. Without overtime it holds N.
    EXPECT_EQ(leaf(annex->at(QStringLiteral("trab_suplementar/relacao_nominal_visada"))), QStringLiteral(" "));
    EXPECT_EQ(annex->textAt(QStringLiteral("vol_negocios")), QStringLiteral("1500000"));
    EXPECT_EQ(annex->textAt(QStringLiteral("cap_social_estrang")), QStringLiteral("12.5"));

    // reason: paid men, paid women, unpaid men, unpaid women
    QStringList reasons;
    // Puts each reason in one line, so values in the wrong column or reasons in the wrong order
    // show up in a single comparison.
    for (const Node *h :
         annex->at(QStringLiteral("outros_dados_comp_31Out/horas_n_trab_ano"))->all(QStringLiteral("horas_n_trab")))
        reasons << QStringList{h->textAt(QStringLiteral("motivo")), h->textAt(QStringLiteral("horas_aus_remun/h")),
                               h->textAt(QStringLiteral("horas_aus_remun/m")),
                               h->textAt(QStringLiteral("horas_aus_n_remun_h/h")),
                               h->textAt(QStringLiteral("horas_aus_n_remun_h/m"))}
                       .join(QLatin1Char(' '));
    // Reason 10 has worker 7's 8 hours plus 2 days of 8, paid. Reason 20 has 3 hours of worker 8
    // and 8 of worker 9, unpaid. Reason 30 comes from a statistic: it is listed, but its 5 hours
    // are not counted.
    EXPECT_EQ(reasons, (QStringList{"10 24 0 0 0", "20 0 0 0 11", "30 0 0 0 0"}));

    // A year without absences or overtime, with an association.
    company->exec(QStringLiteral("DELETE FROM RECIBODET"));
    company->exec(QStringLiteral("UPDATE EMPRESAQP SET ANEXO2A = '007'"));
    const Node quiet = parse(buildAnnexZero(*company, kYear, kSettings).bytes, &error);
    const Node *z = quiet.at(QStringLiteral("body/anexos/anexo_zero"));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->child(QStringLiteral("associacoes"))->attributes.value(QStringLiteral("inscrita")),
              QStringLiteral("S"));
    EXPECT_EQ(z->textAt(QStringLiteral("associacoes/associacao")), QStringLiteral("007"));
    EXPECT_EQ(z->child(QStringLiteral("trab_suplementar"))->attributes.value(QStringLiteral("horas_realizadas")),
              QStringLiteral("N"));
    EXPECT_EQ(z->textAt(QStringLiteral("trab_suplementar/relacao_nominal_visada")), QStringLiteral("N"));
    const auto only =
        z->at(QStringLiteral("outros_dados_comp_31Out/horas_n_trab_ano"))->all(QStringLiteral("horas_n_trab"));
    // Without absences the list is not empty: it holds one entry with reason 0 and zero hours.
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0]->textAt(QStringLiteral("motivo")), QStringLiteral("0"));
    EXPECT_EQ(only[0]->textAt(QStringLiteral("horas_aus_n_remun_h/m")), QStringLiteral("0"));
}

TEST_F(SingleReport, AnnexAListsTheWorkersOfTheEstablishmentsWithAnEntity)
{
    const SingleReportDocument doc = annexA();
    ASSERT_TRUE(doc.complete()) << doc.failure.toStdString();
    // The byte comparison covers the whole document; the checks after it spell out the values that
    // follow from the fixture.
    expectGolden(doc.bytes, "RU_ANEXO_A.xml");

    QString error;
    const Node root = parse(doc.bytes, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const Node *annex = root.at(QStringLiteral("body/anexos/anexo_qp"));
    ASSERT_TRUE(annex);
    const auto estabs = annex->child(QStringLiteral("estabs"))->all(QStringLiteral("estab"));
    ASSERT_EQ(estabs.size(), 2u); // establishment 1 has no entity
    EXPECT_EQ(estabs[0]->attributes.value(QStringLiteral("id")), QStringLiteral("E0002"));
    EXPECT_EQ(estabs[0]->attributes.value(QStringLiteral("sede")), QStringLiteral("S"));
    EXPECT_EQ(estabs[1]->attributes.value(QStringLiteral("sede")), QStringLiteral("N"));

    // The order here is the order of the values in the expected strings below.
    const char *fields[] = {"nome",         "sexo",           "data_nasc",      "data_ult_prom",   "tipo_contr",
                            "pnt",          "rem_devida_Out", "rem_paga_Out",   "horas_remun_Out", "sub_ref_Out",
                            "sub_turn_Out", "out_sub_Out",    "horas_supl_Out", "t_horas_1art227"};
    QStringList workers;
    for (const Node *e : estabs)
        for (const Node *t : e->child(QStringLiteral("trabalhadores"))->all(QStringLiteral("trabalhador"))) {
            // leaf() gives "<missing>" for an absent field, so a field left out cannot pass for an
            // empty one.
            QStringList line;
            for (const char *f : fields)
                line << leaf(t->child(QString::fromLatin1(f)));
            workers << line.join(QLatin1Char('|'));
        }
    // Names lose their accents and the '>' character, while '<' stays. Weekly hours appear in
    // tenths: 40 gives 400 and 37.5 gives 375. Worker 7 has no promotion date because his equals
    // the start of contract, and worker 9 because none is stored.
    EXPECT_EQ(workers, (QStringList{
                           "JOAO CONCEICAO|1|1970-05||AeB|400|1000|1000|176|0|0|0|13|13",
                           "Sa Alvaro|2|1970-03|2020-06|1|375|0.0|0.0|0|40|30|50|0|0",
                           "Rui <Silva|2|1970-03||1|400|0.0|0.0|168|0|0|0|0|0",
                       }));
}

TEST_F(SingleReport, AnnexAKeepsEveryTextWholeOverALongDocument)
{
    // Enough workers to pass through the encoding many times, with letters beyond ASCII, a
    // character outside the basic plane, markup, quotes and a tab at every offset.
    const QString base = QString::fromUtf8("Â \"Mü\" & <Ñ>\t'ü' \U0001D538 ");
    QStringList expected{QStringLiteral("JOAO CONCEICAO"), QStringLiteral("Sa Alvaro"), QStringLiteral("Rui <Silva")};
    for (int i = 0; i < 90; ++i) {
        const int code = 100 + i;
        // The prefix of 0 to 8 letters shifts the critical characters from worker to worker, so
        // that they fall on different positions relative to any block boundary. The code at the
        // end keeps the names distinct.
        const QString name = QString(i % 9, QLatin1Char('x')) + base + QString::number(code);
        addWorker(3, code, name);
        // Each worker needs an October receipt with a line, otherwise the rebuild gives no row and
        // the annex no entry.
        addLine(addReceipt(3, code), 1, 700 + i, 0);
        expected << cleanName(name);
    }
    // The fixture set these two fields before the new workers existed; annex A would stop on the
    // first worker without them.
    company->exec(QStringLiteral("UPDATE FUNC SET DATINICONTRACTO = ?, NIVELQUALIF = 1 WHERE CODIGO >= 100"),
                  {day(2010, 9, 1)});
    company->exec(QStringLiteral("UPDATE EMPRESAQP SET NOME = ?"), {QString::fromUtf8("Conceição & Irmãos <Lda>")});

    const SingleReportDocument doc = annexA();
    ASSERT_TRUE(doc.complete()) << doc.failure.toStdString();
    // Guards the test itself: a short document might not cross enough boundaries to show anything.
    EXPECT_GT(doc.bytes.size(), 100000);
    // The two counts together mean that no CR and no LF stands alone.
    EXPECT_EQ(doc.bytes.count("\r"), doc.bytes.count("\r\n"));
    EXPECT_EQ(doc.bytes.count("\n"), doc.bytes.count("\r\n"));
    // Decoding replaces invalid bytes with a substitute character, so a broken sequence would not
    // give the same bytes when encoded again.
    EXPECT_EQ(QString::fromUtf8(doc.bytes).toUtf8(), doc.bytes); // well-formed UTF-8 throughout

    QString error;
    const Node root = parse(doc.bytes, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const Node *annex = root.at(QStringLiteral("body/anexos/anexo_qp"));
    ASSERT_TRUE(annex);
    // The entity's name keeps its accents and '>', unlike the workers' names, which are cleaned.
    EXPECT_EQ(annex->textAt(QStringLiteral("nome_entidade")), QString::fromUtf8("Conceição & Irmãos <Lda>"));
    QStringList names;
    for (const Node *e : annex->child(QStringLiteral("estabs"))->all(QStringLiteral("estab")))
        for (const Node *t : e->child(QStringLiteral("trabalhadores"))->all(QStringLiteral("trabalhador")))
            names << leaf(t->child(QStringLiteral("nome")));
    // Both lists are sorted, so this test checks the names and not the order of the workers.
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST_F(SingleReport, AnnexAWritesStoredTextsAsTheirCleaningsGive)
{
    // Texts read as stored bytes must come out as the cleanings of the decoded text: letters
    // cleaned or kept, markup, a blank beyond ASCII, the sex's letter and case.
    struct Case
    {
        const char *name, *code, *sex, *expectedSex;
    };
    // The names mix accented letters with '>' and end once in a non-breaking space; the codes
    // include an empty one and some with markup characters. For the sex just a capital M gives 1:
    // F, a small m and a non-breaking space all give 2.
    const Case cases[] = {
        {"Conceição Sá>Ç", "Ç&<", "M", "1"},
        {"ÁÉÍÓÕÃÀ>áéíóõãà", "<&>", "F", "2"},
        {"Zoë Sá", "", "m", "2"},
        {"Ç>ç Â\u00a0", "TC", "\u00a0", "2"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString sex = QString::fromUtf8(c.sex);
        company->exec(QStringLiteral("UPDATE FUNC SET NOME = ?, TIPOCONTRACTO = ?, SEXO = ? WHERE CODIGO = 7"),
                      {name, QString::fromUtf8(c.code), sex});
        // annexA() rebuilds the tables after the update, so the document is built from rows made
        // after the name changed.
        const SingleReportDocument doc = annexA();
        ASSERT_TRUE(doc.complete()) << doc.failure.toStdString();
        QString error;
        const Node root = parse(doc.bytes, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The path takes the first establishment and its first worker, which is worker 7, the one
        // just updated.
        const Node *worker = root.at(QStringLiteral("body/anexos/anexo_qp/estabs/estab/trabalhadores/trabalhador"));
        ASSERT_TRUE(worker) << c.name;
        // The expected value is the cleaning of the decoded text, so reading stored bytes directly
        // must end in the same result.
        EXPECT_EQ(leaf(worker->child(QStringLiteral("nome"))), cleanName(name)) << c.name;
        EXPECT_EQ(leaf(worker->child(QStringLiteral("tipo_contr"))), cleanCode(QString::fromUtf8(c.code))) << c.code;
        EXPECT_EQ(leaf(worker->child(QStringLiteral("sexo"))), QString::fromLatin1(c.expectedSex)) << c.sex;
    }
}

TEST_F(SingleReport, AnnexAStopsOnWhatItCannotDeclare)
{
    // Fills the stored tables once. The cases then call buildAnnexA directly: a new rebuild would
    // stop by itself on some of them, such as an unknown category, and hide the document's own
    // message.
    ASSERT_TRUE(annexA().complete());
    struct Case
    {
        const char *setUp, *undo, *message;
    };
    // An undo need not bring back the old value, only one the annex accepts; a birth date may
    // return as the start of contract. The last case shows that an establishment with stored
    // workers must have an entity: it stops the annex instead of being left out.
    const Case cases[] = {
        {"UPDATE FUNC SET DATANASC = NULL WHERE CODIGO = 8",
         "UPDATE FUNC SET DATANASC = DATINICONTRACTO WHERE CODIGO = 8", "Data de Nascimento Inexistente, Func.Nº 8"},
        {"UPDATE FUNC SET DATINICONTRACTO = NULL WHERE CODIGO = 9",
         "UPDATE FUNC SET DATINICONTRACTO = DATANASC WHERE CODIGO = 9",
         "Data de Início do Contrato Inexistente, Func.Nº 9"},
        {"UPDATE FUNC SET NACIONALIDADE = 99 WHERE CODIGO = 9", "UPDATE FUNC SET NACIONALIDADE = 1",
         "Código de Nacionalidade Inexistente : 99"},
        {"UPDATE FUNC SET HABILLITER = 5 WHERE CODIGO = 9", "UPDATE FUNC SET HABILLITER = 1",
         "Habilitação Literária Inválida : 5"},
        {"UPDATE FUNC SET SITPROFISSAO = 5 WHERE CODIGO = 9", "UPDATE FUNC SET SITPROFISSAO = 1",
         "Situação na Profissão Inválida : 5"},
        {"UPDATE FUNC SET PROFISSAO = 5 WHERE CODIGO = 9", "UPDATE FUNC SET PROFISSAO = 1", "Profissão Inválida : 5"},
        {"UPDATE FUNC SET CATEGORIA = 5 WHERE CODIGO = 9", "UPDATE FUNC SET CATEGORIA = 1",
         "Categoria Profissional Inválida : 5"},
        {"UPDATE FUNC SET NIVELQUALIF = 5 WHERE CODIGO = 9", "UPDATE FUNC SET NIVELQUALIF = 1",
         "Nível de Qualificação Inválido : 5"},
        {"UPDATE FUNC SET CODIGO = 19 WHERE CODIGO = 9", "UPDATE FUNC SET CODIGO = 9 WHERE CODIGO = 19",
         "Funcionário Inexistente 9"},
        {"UPDATE ESTABEL SET ENTIDADE = '' WHERE CODIGO = 3", "UPDATE ESTABEL SET ENTIDADE = 'E0003' WHERE CODIGO = 3",
         "Estabelecimento sem Entidade do Relatório Único : 3"},
    };
    for (const Case &c : cases) {
        company->exec(QString::fromUtf8(c.setUp));
        const SingleReportDocument doc = buildAnnexA(*company, kUser, kYear, kSettings);
        EXPECT_EQ(doc.failure, QString::fromUtf8(c.message)) << c.setUp;
        EXPECT_TRUE(doc.bytes.isEmpty()) << c.setUp;
        company->exec(QString::fromUtf8(c.undo));
        // Proves that the undo worked, so the next case fails because of its own change alone.
        EXPECT_TRUE(buildAnnexA(*company, kUser, kYear, kSettings).complete()) << c.undo;
    }
}

TEST(SingleReportFiles, PublishesBothCopiesOrKeepsThePreviousOnes)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("xml"));
    // The result is an empty text on success and a message for the user otherwise. A missing
    // folder is reported and not created.
    EXPECT_EQ(publishSingleReport(folder, QStringLiteral("RU_ANEXO_A_2013"), "<a/>\r\n"),
              QStringLiteral("Pasta Inexistente : %1").arg(QDir::toNativeSeparators(folder)));
    EXPECT_FALSE(QFile::exists(folder));

    ASSERT_TRUE(QDir().mkpath(folder));
    const QString base = folder + QStringLiteral("/RU_ANEXO_A_2013");
    EXPECT_EQ(publishSingleReport(folder, QStringLiteral("RU_ANEXO_A_2013"), "<a/>\r\n"), QString());
    // Both copies hold the same bytes and differ only in extension. The capitals in .XML matter on
    // a case-sensitive file system.
    EXPECT_EQ(readAll(base + QStringLiteral(".txt")), QByteArray("<a/>\r\n"));
    EXPECT_EQ(readAll(base + QStringLiteral(".XML")), QByteArray("<a/>\r\n"));
    // Publishing again under the same name replaces both existing files.
    EXPECT_EQ(publishSingleReport(folder, QStringLiteral("RU_ANEXO_A_2013"), "<b/>\r\n"), QString());
    EXPECT_EQ(readAll(base + QStringLiteral(".txt")), QByteArray("<b/>\r\n"));
    EXPECT_EQ(readAll(base + QStringLiteral(".XML")), QByteArray("<b/>\r\n"));

    // A folder that cannot be written: the message, and both old files as they were.
    // (root writes anywhere: then there is no failure to see.)
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Tries a real write, because the permissions just removed do not stop every account.
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly)) {
        EXPECT_TRUE(publishSingleReport(folder, QStringLiteral("RU_ANEXO_A_2013"), "<c/>\r\n")
                        .startsWith(QStringLiteral("Erro ao gravar")));
        // A failure must leave both copies at the previous content; one new and one old file would
        // no longer agree.
        EXPECT_EQ(readAll(base + QStringLiteral(".txt")), QByteArray("<b/>\r\n"));
        EXPECT_EQ(readAll(base + QStringLiteral(".XML")), QByteArray("<b/>\r\n"));
    }
    // Gives back write access, which QTemporaryDir needs to delete the folder's contents.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void allowPrinting(bool on)
{
    // The lookup holds for the whole session until it is replaced, so the window test clears it at
    // its end. Requests for any other chapter or program find no rights row.
    zz::setSessionRightsLookup(
        [on](const QString &, const QString &chapter, const QString &program, const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Mapas Legais") || program != QLatin1String("Anexos Relatorio Unico"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), on ? QStringLiteral("S") : QStringLiteral("N"));
            return true;
        });
}

TEST_F(SingleReport, TheWindowWritesBothAnnexesAndKeepsOldFilesOnAStop)
{
    QTemporaryDir root;
    // The report folder resolves below this root, so the window writes into the temporary folder.
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", root.path().toUtf8());
    // The window reads year and user from the shared session; the year also ends the names of the
    // published files.
    zz::Session &s = zz::session();
    s.AnoTrabalho = kYear;
    s.UtilActual = kUser;
    const QString folder = root.filePath(QStringLiteral("xml"));
    const QString zero = folder + QStringLiteral("/RU_ANEXO_ZERO_2024");
    const QString a = folder + QStringLiteral("/RU_ANEXO_A_2024");

    allowPrinting(false);
    {
        // The block closes this window before the rights change, so the next one reads them
        // afresh.
        SingleReportWindow w(*company);
        w.show();
        w.runFormActivate();
        QApplication::processEvents();
        EXPECT_FALSE(w.controls().annexZero->isVisible());
        EXPECT_FALSE(w.controls().annexA->isVisible());
        EXPECT_TRUE(w.controls().close->isVisible());
    }

    allowPrinting(true);
    SingleReportWindow w(*company);
    w.show();
    w.runFormActivate();
    QApplication::processEvents();
    EXPECT_TRUE(w.controls().annexZero->isVisible());
    EXPECT_TRUE(w.controls().annexA->isVisible());

    // The folder is not created.
    EXPECT_FALSE(w.publishAnnexZero());
    EXPECT_EQ(messages.shown.value(0),
              QStringLiteral("Pasta Inexistente : %1").arg(QDir::toNativeSeparators(singleReportFolder())));
    EXPECT_TRUE(singleReportFolder().startsWith(folder));
    EXPECT_FALSE(QFile::exists(folder));

    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(w.publishAnnexZero()) << messages.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readAll(zero + QStringLiteral(".txt")), readAll(zero + QStringLiteral(".XML")));
    EXPECT_TRUE(readAll(zero + QStringLiteral(".XML")).contains("<anexo_zero"));
    ASSERT_TRUE(w.publishAnnexA()) << messages.shown.join(QLatin1Char('\n')).toStdString();
    // Keeps the first published document as the reference for both stops below.
    const QByteArray published = readAll(a + QStringLiteral(".XML"));
    EXPECT_EQ(readAll(a + QStringLiteral(".txt")), published);
    EXPECT_TRUE(published.contains("JOAO CONCEICAO"));
    // After a successful run the progress text has been cleared again.
    EXPECT_TRUE(w.controls().status->text().isEmpty());

    // A code missing from its table: beep, the message, both previous files byte for byte.
    const int beeps = messages.beeps;
    // The rebuild does not object to this code; building the annex does, so the stop comes after
    // the tables are ready and before any file is written.
    company->exec(QStringLiteral("UPDATE FUNC SET NACIONALIDADE = 99 WHERE CODIGO = 9"));
    EXPECT_FALSE(w.publishAnnexA());
    EXPECT_EQ(messages.beeps, beeps + 1);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Código de Nacionalidade Inexistente : 99"));
    EXPECT_EQ(readAll(a + QStringLiteral(".txt")), published);
    EXPECT_EQ(readAll(a + QStringLiteral(".XML")), published);

    // A rebuild stopped on a missing employee: the status text stays, no file is touched.
    company->exec(QStringLiteral("UPDATE FUNC SET NACIONALIDADE = 1"));
    // Employee 7 exists in establishment 2 but not in 3, so the rebuild cannot find the worker of
    // this receipt. The nationality is repaired first, leaving this as the one cause of a stop.
    addLine(addReceipt(3, 7), 1, 500, 0);
    EXPECT_FALSE(w.publishAnnexA());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Funcionário Inexistente 7"));
    // Unlike after a success, the progress text is still there when the rebuild itself stops.
    EXPECT_EQ(w.controls().status->text(), QStringLiteral("Processamento em Curso"));
    EXPECT_EQ(readAll(a + QStringLiteral(".XML")), published);
    // Removes the lookup so that later tests do not run with these rights.
    zz::setSessionRightsLookup({});
}

} // namespace

// The demo has paid the months before the open one, so from November on its clerk sees
// October's personnel tables and both single-report annexes with nothing typed first.
TEST(SingleReportDemo, TheDemoPaidItsPastMonthsAndDeclaresOctober)
{
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    auto company = inst.company();
    // Expected values follow the current date, so what the test covers depends on the month in
    // which it runs.
    const QDate today = QDate::currentDate();
    const QString year = QString::number(today.year());
    for (int month = 1; month <= 12; ++month) {
        const int closed = company
                               ->scalar(QStringLiteral("SELECT count(*) FROM RECIBOMAS WHERE ANO = ? AND MES = ? "
                                                       "AND FECHADO = 'S'"),
                                        {year, month})
                               .toInt();
        // 25 closed receipts for each month before the current one, and none from the current
        // month on.
        EXPECT_EQ(closed, month < today.month() ? 25 : 0) << month;
    }
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ?"), {year}).toInt(),
              today.month());
    // October is closed only once November has begun. Until then there is nothing to declare and
    // the test ends after the checks on the months.
    if (today.month() <= 10)
        return;

    // Fills the tables for the user DEMO; annex A further down reads them under the same user and
    // year.
    const PersonnelTables tables = rebuildSingleReportTables(*company, QStringLiteral("DEMO"), year);
    ASSERT_TRUE(tables.complete()) << tables.failure.toStdString();
    // Every worker but the liberal professional.
    EXPECT_EQ(tables.rows.size(), 24u);
    // Uses the program's own settings, unlike the other tests, so the demo is checked as it is set
    // up.
    const SingleReportSettings settings = singleReportSettings();
    const SingleReportDocument zero = buildAnnexZero(*company, year, settings);
    EXPECT_TRUE(zero.complete()) << zero.failure.toStdString();
    const SingleReportDocument a = buildAnnexA(*company, QStringLiteral("DEMO"), year, settings);
    ASSERT_TRUE(a.complete()) << a.failure.toStdString();
    QString error;
    const Node root = parse(a.bytes, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const Node *annex = root.at(QStringLiteral("body/anexos/anexo_qp"));
    ASSERT_TRUE(annex);
    const auto estabs = annex->child(QStringLiteral("estabs"))->all(QStringLiteral("estab"));
    // The head office's fifteen workers and the Porto factory's nine.
    ASSERT_EQ(estabs.size(), 2u);
    // The two counts, 15 and 9, add up to the 24 rows of the rebuild, so no worker is lost between
    // the tables and the document.
    EXPECT_EQ(estabs[0]->child(QStringLiteral("trabalhadores"))->all(QStringLiteral("trabalhador")).size(), 15u);
    EXPECT_EQ(estabs[1]->child(QStringLiteral("trabalhadores"))->all(QStringLiteral("trabalhador")).size(), 9u);
}
