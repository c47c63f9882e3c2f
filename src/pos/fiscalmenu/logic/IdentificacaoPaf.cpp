/*
 * Gathers the identification of the program, its developer and the fiscal printer from the
 * database, and turns it into two outputs: a management report for the printer and fixed-width N1,
 * N2, N3 and N9 text records. Reading comes first and fills one DadosIdentificacao, which both
 * outputs take as their only source of values. For the report, the lines are built for a printer
 * type and then sent with that same type, since layout and driver calls both depend on it. The
 * records are handed back to the caller, not written here. File names and digests are matched by
 * position only, so the name lists and the digests must keep the same row order.
 */
#include "pos/fiscalmenu/logic/IdentificacaoPaf.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "pos/fiscalmenu/logic/ConfiguraEcf.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Pdv {

namespace {

// The MD5 list's rows in identification order: the till before the back office.
constexpr std::array<int, QuantidadeArquivosPaf> OrdemIdentificacao{1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

// The name the report prints for the file of identification row `i`.
QString nomeImpresso(int i, int tipoImpres)
{
    // The first two rows have fixed names, so they don't follow arquivosMd5(), whose names can
    // lack ".EXE" on other systems. Each name ends in a blank, unlike those of
    // nomesArquivosIdentificacao().
    if (i == 0)
        return QStringLiteral("VENDRAL1.EXE ");
    if (i == 1)
        return tipoImpres == ImpressoraElgin ? QStringLiteral("VENDRAL2.exe ") : QStringLiteral("VENDRAL2.EXE ");
    // Rows from 2 on sit at the same index in both orders; only 0 and 1 are swapped, so row 0
    // takes its digest from list entry 1.
    return arquivosMd5()[size_t(OrdemIdentificacao[size_t(i)])].arquivo + QLatin1Char(' ');
}

QString cnpjFormatado(const QString &c)
{
    // "11444777000161" becomes "11.444.777/0001-61". The length is not checked: mid() past the end
    // gives an empty text, so an empty CNPJ prints as "../-".
    return c.mid(0, 2) + QLatin1Char('.') + c.mid(2, 3) + QLatin1Char('.') + c.mid(5, 3) + QLatin1Char('/') + c.mid(8, 4)
           + QLatin1Char('-') + c.mid(12, 2);
}

// Cut or padded with blanks to `largura`.
QString campoFixo(const QString &t, int largura)
{
    return CompletaTexto(t, largura, QStringLiteral(" "));
}

} // namespace

// With no row in NEXT, its fields and the digests keep their initial values and no error is
// raised. The printer serial comes from a separate source and is read in either case.
DadosIdentificacao leDadosIdentificacao()
{
    DadosIdentificacao d;
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(), QStringLiteral("SELECT FIRST 1 * FROM NEXT"));
    if (q.next()) {
        auto v = [&](const QString &coluna) { return q.value(coluna).toString(); };
        d.laudo = v(QStringLiteral("PAF_LAUDO"));
        d.cnpj = v(QStringLiteral("PAF_CNPJ"));
        d.razao = v(QStringLiteral("PAF_RAZAO"));
        d.endereco = v(QStringLiteral("PAF_ENDERECO"));
        d.telefone = v(QStringLiteral("PAF_TELEFONE"));
        d.contato = v(QStringLiteral("PAF_CONTATO"));
        d.nomeComercial = v(QStringLiteral("PAF_NOME_COMERCIAL"));
        d.versao = v(QStringLiteral("PAF_VERSAO"));
        d.executavel = v(QStringLiteral("PAF_EXECUTAVEL"));
        d.md5Lista = v(QStringLiteral("PAF_MD5"));
        for (int i = 0; i < QuantidadeArquivosPaf; ++i)
            d.digestos[size_t(i)] = v(arquivosMd5()[size_t(OrdemIdentificacao[size_t(i)])].coluna);
    }
    d.serieEcf = DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString();
    return d;
}

// Gives the names in the row order of DadosIdentificacao::digestos: two fixed ones plus the 16
// from row 2 on, 18 in all. registrosIdentificacao() indexes this list up to
// QuantidadeArquivosPaf, so the two sizes must agree.
QStringList nomesArquivosIdentificacao()
{
    QStringList nomes{QStringLiteral("VENDRAL1.exe"), QStringLiteral("VENDRAL2.exe")};
    for (int i = 2; i < QuantidadeArquivosPaf; ++i)
        nomes << arquivosMd5()[size_t(OrdemIdentificacao[size_t(i)])].arquivo;
    return nomes;
}

// Builds the text only, unpadded; width and encoding are applied when printing. A printer type
// without a layout gives an empty list, which imprimeRelatorioIdentificacao() takes as nothing to
// print.
QStringList linhasRelatorioIdentificacao(int tipoImpres, const DadosIdentificacao &d)
{
    const QStringList empresa{
        QStringLiteral("CNPJ : ") + cnpjFormatado(d.cnpj),
        QStringLiteral("Razao Social : ") + d.razao,
        QStringLiteral("Endereco : ") + d.endereco,
        QStringLiteral("Telefone : ") + d.telefone,
        QStringLiteral("Contato : ") + d.contato,
    };
    const QStringList programa{
        QStringLiteral("Nome Comercial : ") + d.nomeComercial,
        QStringLiteral("Versao : ") + d.versao,
        QStringLiteral("Pricipal Arquivo Executavel : ") + d.executavel,
    };
    // Adds two lines per file, name then digest, from row `de` to the end: 36 lines from row 0, 34
    // from row 1.
    auto arquivos = [&](int de) {
        QStringList l;
        for (int i = de; i < QuantidadeArquivosPaf; ++i)
            l << nomeImpresso(i, tipoImpres) << d.digestos[size_t(i)];
        return l;
    };
    QStringList l;
    switch (tipoImpres) {
    case ImpressoraBematech:
        // Row 0's digest is printed on its own "MD5: " line right after the program data, so the
        // list of the other files starts at row 1.
        l << QStringLiteral("***   IDENTIFICACAO DO PAF-ECF   ***") << QStringLiteral("Numero do Laudo : ") + d.laudo
          << QStringLiteral("***  IDENTIFICACAO DA EMPRESA DESENVOLVEDORA  ***") << empresa
          << QStringLiteral("***  IDENTIFICACAO DO PAF-ECF  ***") << programa
          << QStringLiteral("MD5: ") + d.digestos[0] << QStringLiteral("***  DEMAIS  ARQUIVOS DO PAF  *** ")
          << arquivos(1) << QStringLiteral("***    ARQUIVO TEXTO    *** ") << QStringLiteral("MD5_relacao.txt ")
          << QStringLiteral("MD5 : ") + d.md5Lista << QStringLiteral("VERSÃO da ER PAF-ECF: 02.02")
          << QStringLiteral("Numero Fabricante ECF : ") + d.serieEcf;
        break;
    case ImpressoraDaruma:
    case ImpressoraElgin:
        // No separate line carries the main executable's digest in this layout, so the file list
        // starts at row 0.
        l << QStringLiteral("IDENTIFICACAO DO PAF-ECF") << QStringLiteral("Numero do Laudo : ") + d.laudo
          << QStringLiteral("IDENTIFICACAO DA EMPRESA DESENVOLVEDORA:") << empresa
          << QStringLiteral("Identificacao do PAF-ECF : ") << programa << QStringLiteral("MD5_relacao.txt ")
          << d.md5Lista << QStringLiteral("Relacao de Arquivos PAF : ") << arquivos(0)
          << QStringLiteral("Numero Fabricante ECF : ") + d.serieEcf;
        break;
    default:
        break;
    }
    return l;
}

void imprimeRelatorioIdentificacao(int tipoImpres, const QStringList &linhas)
{
    if (linhas.isEmpty())
        return;
    // Pads or cuts each line to the report's width before encoding it. The byte array is a
    // temporary that lives until the end of the full call expression, so constData() stays valid
    // while the driver reads it.
    auto impressa = [](const QString &l) { return TextoWindows1252(CompletaTexto(l, LarguraRelatorioGerencial, QStringLiteral(" "))); };
    switch (tipoImpres) {
    case ImpressoraBematech: {
        Ecf::BematechApi *api = bematech();
        if (!api) {
            Dialogs::error(QStringLiteral("Erro de comunicação!"), QStringLiteral("ERRO"));
            return;
        }
        // Each line's return code is checked, but the result does not stop the loop, so the
        // closing call is still made after the last line.
        for (const QString &l : linhas)
            VerificaRetornoBematech(api->Bematech_FI_RelatorioGerencial(impressa(l).constData()));
        VerificaRetornoBematech(api->Bematech_FI_FechaRelatorioGerencial());
        break;
    }
    case ImpressoraDaruma: {
        Ecf::DarumaApi *api = impressoraCaixa().daruma();
        if (!api)
            return;
        Ecf::AcessoDaruma daruma(*api);
        for (const QString &l : linhas) {
            // DarumaAnalisaRetorno() takes no argument, so the return code must be stored in
            // RetornoDaruma before each call to it.
            daruma.RetornoDaruma = api->Daruma_FI_RelatorioGerencial(impressa(l).constData());
            daruma.DarumaAnalisaRetorno();
        }
        daruma.RetornoDaruma = api->Daruma_FI_FechaRelatorioGerencial();
        daruma.DarumaAnalisaRetorno();
        break;
    }
    case ImpressoraElgin: {
        Ecf::ElginApi *api = impressoraCaixa().elgin();
        Ecf::AcessoElgin *elgin = impressoraCaixa().acessoElgin();
        if (!api || !elgin)
            return;
        // The port as the X reading leaves it: closed and opened again.
        if (!elgin->ElginAnalisaRetorno(elgin->ElginFechaPortaSerial())
            || !elgin->ElginAnalisaRetorno(elgin->ElginAbrePortaSerial()))
            return;
        // Reached only when the port was both closed and reopened; if closing fails, reopening is
        // not tried and nothing is printed. Here the report has to be opened explicitly before its
        // first line.
        elgin->ElginAnalisaRetorno(api->Elgin_AbreRelatorioGerencialMFD("01"));
        for (const QString &l : linhas)
            elgin->ElginAnalisaRetorno(api->Elgin_RelatorioGerencial(impressa(l).constData()));
        elgin->ElginAnalisaRetorno(api->Elgin_FechaRelatorioGerencial());
        break;
    }
    default:
        break;
    }
}

// Builds the records in a local list and assigns `*registros` only once every one has passed the
// width check. On failure it returns false with `*erro` set and leaves the caller's list
// untouched.
bool registrosIdentificacao(const DadosIdentificacao &d, QStringList *registros, QString *erro)
{
    const QString cnpj = d.cnpj.trimmed();
    // Blanks around the number are tolerated, but an empty value or more than 14 characters is
    // refused. isDigit() also accepts digits of other scripts, hence the extra limit to ASCII.
    bool numero = !cnpj.isEmpty() && cnpj.size() <= 14;
    for (QChar c : cnpj)
        numero = numero && c.isDigit() && c.unicode() < 128;
    if (!numero) {
        *erro = QStringLiteral("Arquivo de identificação do PAF-ECF (registro N1), campo CNPJ da desenvolvedora "
                               "(NEXT.PAF_CNPJ): \"%1\" não é um número de até 14 dígitos. O arquivo não foi gravado.")
                    .arg(d.cnpj);
        return false;
    }
    // Shorter numbers get leading zeros: "444777000161" becomes "00444777000161". N1 and N9 both
    // use this form.
    const QString cnpj14 = cnpj.rightJustified(14, QLatin1Char('0'));
    const QString isento = campoFixo(QStringLiteral("ISENTO"), 14);
    QStringList r;
    r << QStringLiteral("N1") + cnpj14 + isento + campoFixo(QStringLiteral("000000"), 14) + campoFixo(d.razao, 50);
    r << QStringLiteral("N2") + campoFixo(d.laudo, 10) + campoFixo(d.nomeComercial, 50) + campoFixo(d.versao, 10);
    const QStringList nomes = nomesArquivosIdentificacao();
    for (int i = 0; i < QuantidadeArquivosPaf; ++i)
        r << QStringLiteral("N3") + campoFixo(nomes.at(i), 50) + campoFixo(d.digestos[size_t(i)], 32);
    // The closing count is a literal equal to QuantidadeArquivosPaf, the number of N3 records; if
    // that constant changes, this text must change with it.
    r << QStringLiteral("N9") + cnpj14 + isento + QStringLiteral("000018");
    // Each record at its width, whatever the columns held.
    for (const QString &reg : std::as_const(r)) {
        // The widths are the sums of the fields above plus the two-character type: N1 is
        // 2+14+14+14+50 = 94, N2 is 2+10+50+10 = 72, N3 is 2+50+32 = 84 and N9 is 2+14+14+6 = 36.
        const int esperada = reg.startsWith(QLatin1String("N1"))   ? 94
                             : reg.startsWith(QLatin1String("N2")) ? 72
                             : reg.startsWith(QLatin1String("N3")) ? 84
                                                                   : 36;
        // The size is checked both in characters and in encoded bytes, because a value whose
        // encoding changes its length would shift the fields after it.
        if (reg.size() != esperada || TextoWindows1252(reg).size() != esperada) {
            *erro = QStringLiteral("Arquivo de identificação do PAF-ECF: o registro %1 não tem %2 caracteres. "
                                   "O arquivo não foi gravado.")
                        .arg(reg.left(2))
                        .arg(esperada);
            return false;
        }
    }
    *registros = r;
    return true;
}

} // namespace Pdv
