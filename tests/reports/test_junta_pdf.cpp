// Joining PDF parts: what cannot be read or written is refused with a
// reason, never joined into a damaged file.
#include "reports/JuntaPdf.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioSaida.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Relatorio;

namespace {

// A part as the export writes it: a few pages of numbered rows.
QByteArray parte(int primeira)
{
    // The range is half-open, so `parte(1)` holds rows 1 to 120 and `parte(1000)` rows 1000 to
    // 1119.
    QList<QVariantList> linhas;
    for (int i = primeira; i < primeira + 120; ++i)
        linhas << QVariantList{i};
    Definicao d;
    d.titulo = QStringLiteral("Números");
    d.colunas = {{QStringLiteral("N"), QStringLiteral("N"), 20}};
    d.dados = Dados::linhas({QStringLiteral("N")}, linhas);
    const auto doc = gera(d);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("p.pdf"));
    QString erro;
    // The whole page count as the last argument keeps the export in a single part. A failure here
    // is recorded but does not stop the function, which may then return an empty array.
    if (!exportaPdf(*doc, arquivo, &erro, {}, doc->numeroPaginas()))
        ADD_FAILURE() << erro.toStdString();
    QFile f(arquivo);
    // The bytes are copied out before `pasta` goes out of scope and deletes its folder.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A disk that fills up after `livre` bytes.
class DiscoCheio : public QIODevice {
public:
    explicit DiscoCheio(qint64 livre) : m_livre(livre) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 n) override
    {
        // A write that does not fit is refused whole and uses up nothing: with 10 bytes free, 11
        // are refused, yet a later write of 10 still passes.
        if (n > m_livre) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_livre -= n;
        return n;
    }

private:
    qint64 m_livre;
};

} // namespace

TEST(JuntaPdf, RefusesAPartItCannotRead)
{
    const QByteArray boa = parte(1);
    ASSERT_TRUE(boa.startsWith("%PDF-"));
    QByteArray tabelaErrada = boa;
    // The leading newline keeps the search from stopping at "startxref".
    const qsizetype xref = tabelaErrada.lastIndexOf("\nxref\n");
    // Overwrites the last three digits of the first in-use entry's offset, so 0000000015 becomes
    // 0000000999. The length is unchanged, so nothing else moves.
    tabelaErrada.replace(tabelaErrada.indexOf(" 00000 n", xref) - 3, 3, "999"); // an object out of place
    QByteArray semArvore = boa;
    // The misspelt key is as long as the real one, so the offsets in the table still hold and only
    // the link to the page tree is lost.
    semArvore.replace("/Type /Catalog\n/Pages", "/Type /Catalog\n/Pagez");
    QByteArray arvoreFunda = boa;
    // Puts a 9 before the number: a count of 3 reads as 93.
    arvoreFunda.replace("/Count ", "/Count 9");
    const struct {
        const char *nome;
        QByteArray bytes;
    } casos[] = {
        {"empty", QByteArray()},
        {"not a PDF", QByteArray("PK\x03\x04 a zip file")},
        {"cut short", boa.left(boa.size() / 2)},
        {"its last bytes lost", boa.left(boa.size() - 10)},
        {"an object out of place", tabelaErrada},
        {"no page tree", semArvore},
        {"a page count that is not its pages'", arvoreFunda},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray saida;
        QBuffer buffer(&saida);
        buffer.open(QIODevice::WriteOnly);
        JuntaPdf junta(buffer);
        QString motivo;
        // A good part goes in first, so the refusal that follows comes from the case's own bytes.
        ASSERT_TRUE(junta.acrescenta(boa, &motivo));
        EXPECT_FALSE(junta.acrescenta(c.bytes, &motivo));
        EXPECT_TRUE(motivo.startsWith(QStringLiteral("uma parte do PDF não pôde ser lida"))) << motivo.toStdString();
    }
}

TEST(JuntaPdf, AFullDiskIsReportedWhereverItFills)
{
    const QByteArray a = parte(1);
    const QByteArray b = parte(1000);
    qint64 total = 0;
    {
        QByteArray saida;
        QBuffer buffer(&saida);
        buffer.open(QIODevice::WriteOnly);
        JuntaPdf junta(buffer);
        QString motivo;
        ASSERT_TRUE(junta.acrescenta(a, &motivo) && junta.acrescenta(b, &motivo) && junta.fecha(&motivo))
            << motivo.toStdString();
        // The size of a complete join sets the limits below: for 10,000 bytes they would be 0,
        // 5,000 and 9,900.
        total = saida.size();
    }
    // Full while the parts are written, and while the table at the end is.
    for (const qint64 livre : {qint64(0), total / 2, total - 100}) {
        SCOPED_TRACE(livre);
        DiscoCheio disco(livre);
        JuntaPdf junta(disco);
        QString motivo;
        // The chain stops at the first call that fails, so `motivo` keeps that call's reason.
        const bool ok = junta.acrescenta(a, &motivo) && junta.acrescenta(b, &motivo) && junta.fecha(&motivo);
        EXPECT_FALSE(ok);
        EXPECT_EQ(motivo, QStringLiteral("No space left on device"));
    }
}
