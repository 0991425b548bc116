/*
 * Builds a one-page A4 PDF by hand, without a PDF library. The page's text is composed first,
 * because the object that holds it must state its length. The six objects are then joined while
 * their byte offsets are noted, and the cross-reference table is made from those offsets. The
 * finished bytes go out in one write, and a failed open, write or commit becomes an Error.
 */
#include "install/NewsDocument.h"

#include "platform/Error.h"
#include "platform/OutputFile.h"

#include <QDir>
#include <QFileInfo>

namespace zz {

namespace {

// A PDF string literal of Latin-1 text (the standard fonts' WinAnsi encoding).
QByteArray pdfString(const QString &text)
{
    QByteArray out = "(";
    for (const char c : text.toLatin1()) {
        // Parentheses delimit the literal and the backslash escapes, so each needs a backslash
        // before it: a(b) is written as (a\(b\)).
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

} // namespace

void writeNewsDocument(const QString &path, const QString &title, const QStringList &lines)
{
    QByteArray content = "BT /F2 15 Tf 56 780 Td " + pdfString(title) + " Tj ET\n";
    // A new BT starts again from the page's origin at the bottom left, so 748 is absolute, 32
    // points below the title's 780. 16 TL sets the step that T* moves down.
    content += "BT /F1 11 Tf 16 TL 56 748 Td\n";
    for (const QString &line : lines)
        content += pdfString(line) + " Tj T*\n";
    content += "ET\n";

    // The position decides the number: entry i becomes object i + 1, and references such as 2 0 R
    // rely on this order.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        "/Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents 6 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so that it points at the object's number; the first
        // is 15, the length of the header.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Each entry must be exactly 20 bytes, hence the ten-digit padding and the space before the
    // newline. The count is 7: six objects and the free entry 0.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";

    QDir().mkpath(QFileInfo(path).absolutePath());
    OutputFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit())
        throw Error(QStringLiteral("Não foi possível escrever %1").arg(path));
}

void writeDemoNewsDocument(const QString &path)
{
    writeNewsDocument(
        path, QStringLiteral("Lumarvia - Informação sobre as últimas alterações"),
        {QStringLiteral("Versão 01.039"), QString(),
         QStringLiteral(
             "- Início de sessão do computador, da empresa e do utilizador; actualização das bases de dados."),
         QStringLiteral("- Menu principal com os comandos autorizados a cada utilizador."),
         QStringLiteral("- Calendário da empresa: criação de um ano e manutenção dos tipos de dia."),
         QStringLiteral("- Data de trabalho, Empresa e Data, alteração da palavra-passe."),
         QStringLiteral("- Tabelas de códigos: postais, fiscais, profissões, categorias, sindicatos e outras."),
         QStringLiteral("- Parâmetros gerais do ano."), QStringLiteral("- Processamento de recibos do mês."),
         QStringLiteral("- Procura de novas versões do programa (botão \"Actualizar\")."), QString(),
         QStringLiteral("Instalação de demonstração: empresa 1, utilizador DEMO.")});
}

} // namespace zz
