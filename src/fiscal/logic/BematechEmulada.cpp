/*
 * Answers the fiscal printer library's calls from an emulated printer held in m_ecf. Sales,
 * payments and receipts turn their C strings into Qt values, go to m_ecf, and come back as the
 * library's integer codes through resultado; queries copy fields of m_ecf.estado() into the
 * caller's buffers at fixed widths. Reports travel as lists of lines, written either to one shared
 * return file or to a file the caller names. A code of 1 does not by itself prove that a command
 * succeeded, so the methods that write a file after a reading also look at m_ultima.
 */
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/MfdEcf.h"
#include "fiscal/logic/RegistrosSped.h"

#include "core/Config.h"
#include "fiscal/logic/Retornos.h"

#include <QDir>
#include <QFile>

namespace Ecf {

// Translates a failure of the emulated printer into the library's return code. A failure without a
// case of its own, such as ForaDeSequencia, falls to the default and gives 1, the same number a
// success gives. Code that must tell the two apart has to look at m_ultima.
int BematechEmulada::codigo(Falha f) const
{
    switch (f) {
    // The same failure has two codes: -6 when the printer is open but does not answer, -5 when it
    // is not open at all. The -5 agrees with what the two RetornoImpressora calls return for a
    // closed printer.
    case Falha::SemComunicacao: return m_ecf.aberto() ? -6 : -5;
    case Falha::Ocupada: return 0;
    case Falha::ParametroInvalido: return -2;
    case Falha::AliquotaNaoProgramada: return -3;
    case Falha::FormaNaoProgramada: return -24;
    default: return 1;
    }
}

// One path serves the serial X reading, the serial fiscal memory readings and both type 60
// reports. A caller has to take its text from here before asking for the next one.
QString BematechEmulada::arquivoRetorno() const
{
    return Config::programFile(QStringLiteral("MFD/RETORNO.TXT"));
}

// Gives 1 when the lines were written and -8 when the file could not be, the same pair escreveEm
// uses for files named by the caller.
int BematechEmulada::escreveRetorno(const QStringList &linhas)
{
    return EmuladorEcf::escreveArquivo(arquivoRetorno(), linhas) ? 1 : -8;
}

// ---------------------------------------------------------------- status

int BematechEmulada::Bematech_FI_VerificaImpressoraLigada()
{
    ECF_FORCADO();
    return consulta();
}

int BematechEmulada::Bematech_FI_RetornoImpressora(int &ack, int &st1, int &st2)
{
    ECF_FORCADO();
    // The status is asked for before the open check, so the three values are handled the same way
    // with the printer closed and only the return code differs.
    status(ack, st1, st2);
    return m_ecf.aberto() ? 1 : -5;
}

int BematechEmulada::Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(const char *flag)
{
    ECF_FORCADO();
    const QString f = textoDe(flag).trimmed();
    if (f != QLatin1String("0") && f != QLatin1String("1"))
        return -2;
    // Reached only with a valid flag: " 1 " is trimmed and turns the extended return on, "0" turns
    // it off, and "2" has already left with -2, keeping the earlier setting.
    m_estendido = f == QLatin1String("1");
    return 1;
}

int BematechEmulada::Bematech_FI_RetornoImpressoraMFD(int &ack, int &st1, int &st2, int &st3)
{
    ECF_FORCADO();
    status(ack, st1, st2, &st3);
    return m_ecf.aberto() ? 1 : -5;
}

int BematechEmulada::Bematech_FI_ModeloImpressora(char *modelo)
{
    ECF_CONSULTA(copiaBuffer(modelo, m_ecf.estado().id.modelo, 10));
}

int BematechEmulada::Bematech_FI_AtivaDesativaTratamentoONOFFLineMFD(int flag)
{
    ECF_FORCADO();
    return flag == 0 || flag == 1 ? 1 : -2;
}

// ---------------------------------------------------------------- identity

int BematechEmulada::Bematech_FI_NumeroSerie(char *serie)
{
    // The serial goes out with a width of 15 here and of 20 in the MFD call below. Both read the
    // same field, so only the room the caller must provide differs.
    ECF_CONSULTA(copiaBuffer(serie, m_ecf.estado().id.serie, 15));
}

int BematechEmulada::Bematech_FI_NumeroSerieMFD(char *serie)
{
    ECF_CONSULTA(copiaBuffer(serie, m_ecf.estado().id.serie, 20));
}

int BematechEmulada::Bematech_FI_GrandeTotal(char *gt)
{
    // Money leaves as a whole number of centavos with no decimal separator: a total of 12.34 is
    // passed on as 1234, for a field of 18.
    ECF_CONSULTA(copiaNumero(gt, m_ecf.estado().grandeTotal.centavos(), 18));
}

int BematechEmulada::Bematech_FI_VendaBruta(char *venda)
{
    ECF_CONSULTA(copiaNumero(venda, m_ecf.estado().vendaBrutaDia.centavos(), 18));
}

int BematechEmulada::Bematech_FI_NumeroCaixa(char *caixa)
{
    // The register number is kept as text. toInt gives 0 for text that is not a number, so an
    // empty or unset one is reported as zero instead of failing.
    ECF_CONSULTA(copiaNumero(caixa, m_ecf.estado().id.numeroCaixa.toInt(), 4));
}

int BematechEmulada::Bematech_FI_CGC_IE(char *cgc, char *ie)
{
    ECF_CONSULTA(copiaBuffer(cgc, m_ecf.estado().id.cnpj, 18); copiaBuffer(ie, m_ecf.estado().id.ie, 15));
}

int BematechEmulada::Bematech_FI_CNPJMFD(char *cnpj)
{
    ECF_CONSULTA(copiaBuffer(cnpj, m_ecf.estado().id.cnpj, 20));
}

int BematechEmulada::Bematech_FI_InscricaoEstadualMFD(char *ie)
{
    ECF_CONSULTA(copiaBuffer(ie, m_ecf.estado().id.ie, 20));
}

int BematechEmulada::Bematech_FI_VersaoFirmware(char *versao)
{
    ECF_CONSULTA(copiaBuffer(versao, m_ecf.estado().id.firmware, 4));
}

int BematechEmulada::Bematech_FI_MarcaModeloTipoImpressoraMFD(char *marca, char *modelo, char *tipo)
{
    ECF_CONSULTA(const Identidade &id = m_ecf.estado().id; copiaBuffer(marca, id.marca, 15);
                 copiaBuffer(modelo, id.modelo, 20); copiaBuffer(tipo, id.tipo, 7));
}

int BematechEmulada::Bematech_FI_DataHoraGravacaoUsuarioSWBasicoMFAdicional(char *dataUsuario, char *dataSwBasico,
                                                                            char *mfAdicional)
{
    // Both dates come from the single recording moment the printer keeps, so they are always
    // equal. The text has 19 characters, as in "05/03/2020 14:07:09", in a field of 20. The
    // additional MF letter is reported as one blank.
    ECF_CONSULTA(const QString d = m_ecf.estado().id.gravacaoSoftwareBasico.toString(
                     QStringLiteral("dd/MM/yyyy hh:mm:ss"));
                 copiaBuffer(dataUsuario, d, 20); copiaBuffer(dataSwBasico, d, 20);
                 copiaBuffer(mfAdicional, QStringLiteral(" "), 1));
}

int BematechEmulada::Bematech_FI_DataHoraImpressora(char *data, char *hora)
{
    ECF_CONSULTA(dataHora(data, hora, 6));
}

int BematechEmulada::Bematech_FI_NumeroCupom(char *cupom)
{
    ECF_CONSULTA(copiaNumero(cupom, m_ecf.estado().coo, 6));
}

int BematechEmulada::Bematech_FI_ContadorCupomFiscalMFD(char *ccf)
{
    ECF_CONSULTA(copiaNumero(ccf, m_ecf.estado().ccf, 6));
}

int BematechEmulada::Bematech_FI_NumeroOperacoesNaoFiscais(char *gnf)
{
    ECF_CONSULTA(copiaNumero(gnf, m_ecf.estado().gnf, 6));
}

int BematechEmulada::Bematech_FI_SubTotal(char *subtotal)
{
    ECF_FORCADO();
    return subTotal(subtotal);
}

int BematechEmulada::Bematech_FI_GrandeTotalCriptografado(char *gt)
{
    // The total is laid out with zeros to 21 digits before it is ciphered, so the ciphered text
    // stands for a fixed-length number. Bematech_FI_GrandeTotalDescriptografado fills up to the
    // same 21, and the two widths must change together.
    ECF_CONSULTA(copiaBuffer(gt, EmuladorEcf::cifra(zeros(m_ecf.estado().grandeTotal.centavos(), 21)), 21));
}

int BematechEmulada::Bematech_FI_NumeroSerieCriptografado(char *serie)
{
    // The first 16 characters of the serial: the fiscal menu passes 16
    // blanks, and the gate compares the first 15 of the plain serial.
    ECF_CONSULTA(copiaBuffer(serie, EmuladorEcf::cifra(m_ecf.estado().id.serie.leftJustified(16, QLatin1Char(' '), true)), 16));
}

int BematechEmulada::Bematech_FI_GrandeTotalDescriptografado(const char *cifrado, char *gt)
{
    ECF_FORCADO();
    const QString claro = EmuladorEcf::decifra(textoDe(cifrado).trimmed());
    // A wrong or damaged text can decipher into anything, so a result with a character that is not
    // a digit is refused before the caller's buffer is touched.
    for (QChar c : claro)
        if (!c.isDigit())
            return -2;
    // An empty text passes the loop above without a single check. Without this test it would be
    // filled up to 21 zeros and look like a real total of nothing.
    if (claro.isEmpty())
        return -2;
    copiaBuffer(gt, claro.rightJustified(21, QLatin1Char('0')), 21);
    return 1;
}

int BematechEmulada::Bematech_FI_NumeroSerieDescriptografado(const char *cifrado, char *serie)
{
    ECF_FORCADO();
    // Trimmed only to see whether it is blank; decifra gets the text as it came. The trim that
    // matters is on the result, where it drops the blanks that filled a short serial up to 16
    // before ciphering.
    const QString t = textoDe(cifrado);
    if (t.trimmed().isEmpty())
        return -2;
    copiaBuffer(serie, EmuladorEcf::decifra(t).trimmed(), 32);
    return 1;
}

// ---------------------------------------------------------------- coupon

int BematechEmulada::Bematech_FI_AbreCupom(const char *cpfCnpj)
{
    ECF_FORCADO();
    return resultado(m_ecf.abreCupom(textoDe(cpfCnpj)));
}

int BematechEmulada::Bematech_FI_VendeItemDepartamento(const char *codigo, const char *descricao,
                                                       const char *aliquota, const char *valorUnitario,
                                                       const char *quantidade, const char *acrescimo,
                                                       const char *desconto, const char *indiceDepartamento,
                                                       const char *unidade)
{
    ECF_FORCADO();
    Q_UNUSED(indiceDepartamento);
    // An empty increase counts as "0". Text that gives no value and any increase other than zero
    // are both refused, so an item is never sold with its increase silently dropped.
    const auto acr = EmuladorEcf::valor(textoDe(acrescimo).isEmpty() ? QStringLiteral("0") : textoDe(acrescimo));
    if (!acr || !acr->zero())
        return resultado(Falha::ParametroInvalido); // item increases are not used by the till
    // The order changes here: the library's call has the unit price before the quantity, while
    // vendeItem takes the quantity first. Both are text, so the compiler would not notice them
    // swapped.
    return resultado(m_ecf.vendeItem(textoDe(codigo), textoDe(descricao), textoDe(aliquota), textoDe(quantidade),
                                     textoDe(valorUnitario), textoDe(unidade), textoDe(desconto)));
}

int BematechEmulada::Bematech_FI_CancelaItemGenerico(const char *numeroItem)
{
    ECF_FORCADO();
    return cancelaItem(numeroItem);
}

int BematechEmulada::Bematech_FI_CancelaCupom()
{
    ECF_FORCADO();
    return resultado(m_ecf.cancelaCupom());
}

int BematechEmulada::Bematech_FI_IniciaFechamentoCupom(const char *acrescimoDesconto, const char *tipo,
                                                       const char *valor)
{
    ECF_FORCADO();
    return descontoSubtotal(acrescimoDesconto, tipo, valor, Falha::ParametroInvalido);
}

int BematechEmulada::Bematech_FI_EfetuaFormaPagamento(const char *forma, const char *valor)
{
    ECF_FORCADO();
    // comValor hands the amount over as Dinheiro, so the lambda deals only with a parsed value. It
    // captures by reference and reads the caller's pointers, so it must run before this method
    // returns.
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.efetuaPagamento(textoDe(forma), v); });
}

int BematechEmulada::Bematech_FI_EfetuaFormaPagamentoDescricaoForma(const char *forma, const char *valor,
                                                                    const char *descricao)
{
    ECF_FORCADO();
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.efetuaPagamento(textoDe(forma), v, textoDe(descricao)); });
}

int BematechEmulada::Bematech_FI_TerminaFechamentoCupom(const char *mensagem)
{
    ECF_FORCADO();
    return resultado(m_ecf.terminaFechamento(textoDe(mensagem)));
}

// ---------------------------------------------------------------- non-fiscal

int BematechEmulada::Bematech_FI_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor,
                                                                   const char *cupom)
{
    ECF_FORCADO();
    const QString t = textoDe(valor);
    // Stays empty until an amount is found, either in the caller's text or in the coupon, which
    // keeps "no amount" distinct from an amount of zero.
    std::optional<Dinheiro> v;
    if (t.trimmed().isEmpty()) {
        const auto &e = m_ecf.estado();
        // With no amount given, the coupon's own payment in that form supplies it, whatever the
        // case of the letters. The loop runs to the end, so the last match counts: payments of
        // 15.00 and then 25.00 in the same form give 25.00.
        if (e.cupom)
            for (const Pagamento &p : e.cupom->pagamentos)
                if (p.forma.compare(textoDe(forma).trimmed(), Qt::CaseInsensitive) == 0)
                    v = p.valor;
    } else {
        v = EmuladorEcf::valor(t);
    }
    // Covers three cases at once: text that is not an amount, no coupon to look in, and a coupon
    // without a payment in that form.
    if (!v)
        return resultado(Falha::ParametroInvalido);
    return resultado(m_ecf.abreVinculado(textoDe(forma), *v, textoDe(cupom)));
}

int BematechEmulada::Bematech_FI_UsaComprovanteNaoFiscalVinculado(const char *texto)
{
    ECF_FORCADO();
    return resultado(m_ecf.usaVinculado(textoDe(texto)));
}

int BematechEmulada::Bematech_FI_FechaComprovanteNaoFiscalVinculado()
{
    ECF_FORCADO();
    return resultado(m_ecf.fechaVinculado());
}

int BematechEmulada::Bematech_FI_AcionaGuilhotinaMFD(int modo)
{
    ECF_FORCADO();
    // The mode is only checked to be 0 or 1. guilhotina takes no mode, so both values ask for the
    // same cut.
    if (modo != 0 && modo != 1)
        return -2;
    return resultado(m_ecf.guilhotina());
}

int BematechEmulada::Bematech_FI_RelatorioGerencial(const char *texto)
{
    ECF_FORCADO();
    return resultado(m_ecf.linhaRelatorio(textoDe(texto)));
}

int BematechEmulada::Bematech_FI_FechaRelatorioGerencial()
{
    ECF_FORCADO();
    return resultado(m_ecf.fechaRelatorio());
}

int BematechEmulada::Bematech_FI_Sangria(const char *valor)
{
    ECF_FORCADO();
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.sangria(v); });
}

int BematechEmulada::Bematech_FI_Suprimento(const char *valor, const char *forma)
{
    ECF_FORCADO();
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.suprimento(v, textoDe(forma)); });
}

int BematechEmulada::Bematech_FI_AcionaGaveta()
{
    ECF_FORCADO();
    return resultado(m_ecf.acionaGaveta());
}

// ---------------------------------------------------------------- readings

int BematechEmulada::Bematech_FI_LeituraX()
{
    ECF_FORCADO();
    return resultado(m_ecf.leituraX());
}

int BematechEmulada::Bematech_FI_LeituraXSerial()
{
    ECF_FORCADO();
    QStringList texto;
    // Both tests are needed: a reading refused with a failure that codigo maps to 1 would pass the
    // first, and the return file would then be written with no valid reading behind it.
    if (const int r = resultado(m_ecf.leituraX(&texto)); r != 1 || m_ultima != Falha::Nenhuma)
        return r;
    return escreveRetorno(texto);
}

int BematechEmulada::Bematech_FI_ReducaoZ(const char *data, const char *hora)
{
    ECF_FORCADO();
    // Date and time adjust the printer's clock on real printers; the
    // emulated printer keeps its offset and takes them empty or not.
    Q_UNUSED(data);
    Q_UNUSED(hora);
    return resultado(m_ecf.reducaoZ());
}

int BematechEmulada::Bematech_FI_DadosUltimaReducao(char *dados)
{
    ECF_PRONTA();
    // Counters at the start; at 596-601 the movement day of the last
    // reduction (a Z issued this morning for yesterday gives yesterday).
    const Estado &e = m_ecf.estado();
    const QDate movimento = e.memoriaFiscal.isEmpty() ? QDate() : e.memoriaFiscal.last().movimento;
    // Each entry is a start position and its text, and the starts follow from the widths: 4 digits
    // at 3 lead to 7, 4 more to 11, then 6 each to 17, 23 and 29, where the total takes 18.
    // Widening one field would run into the next. The counters are the printer's present ones;
    // only the date comes from the last reduction.
    const QString b = bloco(631, {{3, zeros(e.cro, 4)},
                                  {7, zeros(e.crz, 4)},
                                  {11, zeros(e.coo, 6)},
                                  {17, zeros(e.gnf, 6)},
                                  {23, zeros(e.ccf, 6)},
                                  {29, zeros(e.grandeTotal.centavos(), 18)},
                                  {596, movimento.isValid() ? movimento.toString(QStringLiteral("ddMMyy"))
                                                            : QStringLiteral("000000")}});
    copiaBuffer(dados, b, 631);
    return 1;
}

int BematechEmulada::Bematech_FI_DadosUltimaReducaoMFD(char *dados)
{
    ECF_PRONTA();
    const Estado &e = m_ecf.estado();
    // A printer that has made no reduction yet gets a default record, so the block is still built
    // in full and its date falls back to "000000".
    const Reducao ultima = e.memoriaFiscal.isEmpty() ? Reducao() : e.memoriaFiscal.last();
    // Unlike the shorter block above, the COO and CRZ here are those stored with the last
    // reduction, not the present counters. Only the CRO is read from the current state.
    const QString b = bloco(1278, {{4, zeros(e.cro, 4)},
                                   {14, zeros(ultima.coo, 6)},
                                   {330, zeros(ultima.crz, 4)},
                                   {1273, ultima.movimento.isValid() ? ultima.movimento.toString(QStringLiteral("ddMMyy"))
                                                                     : QStringLiteral("000000")}});
    copiaBuffer(dados, b, 1278);
    return 1;
}

int BematechEmulada::Bematech_FI_DataHoraReducao(char *data, char *hora)
{
    ECF_PRONTA();
    const QDateTime z = m_ecf.estado().momentoUltimaZ;
    // Before the first Z there is no moment to report, and both fields are then filled with zeros,
    // so the caller still gets six characters in each.
    copiaBuffer(data, z.isValid() ? z.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000"), 6);
    copiaBuffer(hora, z.isValid() ? z.toString(QStringLiteral("hhmmss")) : QStringLiteral("000000"), 6);
    return 1;
}

int BematechEmulada::retorno60(const QStringList &linhas)
{
    // An empty report is treated as a command out of sequence, and the return file is left as it
    // was. That failure has no code of its own in codigo, so the number returned does not show it.
    if (linhas.isEmpty())
        return resultado(Falha::ForaDeSequencia);
    return escreveRetorno(linhas);
}

int BematechEmulada::Bematech_FI_RelatorioTipo60Mestre()
{
    ECF_PRONTA();
    return retorno60(m_ecf.relatorio60Mestre());
}

int BematechEmulada::Bematech_FI_RelatorioTipo60Analitico()
{
    ECF_PRONTA();
    return retorno60(m_ecf.relatorio60Analitico());
}

// Common path of the fiscal memory readings, by date or by CRZ as porData says; the pair of bounds
// not in use is passed as null dates or zeros. The flag "s" or "S" asks for the simplified reading
// and anything else for the complete one. With serial set, the lines are collected in texto and
// end in the return file.
int BematechEmulada::leituraMemoria(QDate de, QDate ate, int crzDe, int crzAte, bool porData, const char *flag,
                                    bool serial)
{
    const bool simplificada = textoDe(flag).trimmed().toLower() == QLatin1String("s");
    QStringList texto;
    const int r =
        resultado(m_ecf.leituraMemoriaFiscal(de, ate, crzDe, crzAte, porData, simplificada, serial ? &texto : nullptr));
    // A reading that is not serial is over at this point. A serial one goes on to the file only
    // when the code is 1 and no failure is recorded, for the same reason as in
    // Bematech_FI_LeituraXSerial.
    if (!serial || r != 1 || m_ultima != Falha::Nenhuma)
        return r;
    return escreveRetorno(texto);
}

int BematechEmulada::leituraReducoes(const char *inicial, const char *final, const char *flag, bool serial)
{
    int de = 0, ate = 0;
    // The bounds arrive as text and must both be numbers; otherwise the reading is refused before
    // the printer is asked for anything.
    if (!numeros(inicial, final, de, ate))
        return resultado(Falha::ParametroInvalido);
    return leituraMemoria({}, {}, de, ate, false, flag, serial);
}

int BematechEmulada::Bematech_FI_LeituraMemoriaFiscalReducao(const char *inicial, const char *final)
{
    ECF_FORCADO();
    return leituraReducoes(inicial, final, nullptr, false);
}

int BematechEmulada::Bematech_FI_LeituraMemoriaFiscalDataMFD(const char *inicial, const char *final, const char *flag)
{
    ECF_FORCADO();
    return leituraMemoria(dataDe(textoDe(inicial)), dataDe(textoDe(final)), 0, 0, true, flag, false);
}

int BematechEmulada::Bematech_FI_LeituraMemoriaFiscalReducaoMFD(const char *inicial, const char *final,
                                                                const char *flag)
{
    ECF_FORCADO();
    return leituraReducoes(inicial, final, flag, false);
}

int BematechEmulada::Bematech_FI_LeituraMemoriaFiscalSerialDataPAFECF(const char *inicial, const char *final,
                                                                      const char *flag, const char *, const char *)
{
    ECF_FORCADO();
    return leituraMemoria(dataDe(textoDe(inicial)), dataDe(textoDe(final)), 0, 0, true, flag, true);
}

int BematechEmulada::Bematech_FI_LeituraMemoriaFiscalSerialReducaoPAFECF(const char *inicial, const char *final,
                                                                         const char *flag, const char *, const char *)
{
    ECF_FORCADO();
    return leituraReducoes(inicial, final, flag, true);
}

namespace {

// The emulated printer's memory dumps: its fiscal memory as text.
QStringList memoriaEmTexto(EmuladorEcf &ecf, QDate de, QDate ate)
{
    QStringList texto;
    // A missing bound opens the range on its side: from 1 January 2000, or up to the printer's own
    // current day. Bematech_FI_DownloadMF passes two null dates and so gets the whole span.
    ecf.leituraMemoriaFiscal(de.isValid() ? de : QDate(2000, 1, 1), ate.isValid() ? ate : ecf.hoje(), 0, 0, true,
                             false, &texto);
    return texto;
}

// A file the program names: a Windows drive path under its mapped base
// folder, a relative one under the program folder.
QString caminhoLocal(const QString &arquivo)
{
    QString a = arquivo.trimmed();
    // The length is tested first because at(1) needs a second character. "C:\dados\a.txt" takes
    // this branch, while "MFD\a.txt" goes on, becomes "MFD/a.txt" and lands under the program
    // folder.
    if (a.size() >= 2 && a.at(1) == QLatin1Char(':'))
        return Config::localPath(a);
    // Outside Windows a backslash is an ordinary character of a file name, so without this the
    // folders would end up inside the name.
    a.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(Config::programFolder()).filePath(a);
}

} // namespace

// Takes a function instead of the lines so that a blank file name is refused with -2 before the
// report is built. The function runs inside this call, which is what lets callers capture their
// locals by reference.
int BematechEmulada::escreveEm(const char *arquivo, const std::function<QStringList()> &linhas)
{
    if (textoDe(arquivo).trimmed().isEmpty())
        return -2;
    return EmuladorEcf::escreveArquivo(caminhoLocal(textoDe(arquivo)), linhas()) ? 1 : -8;
}

int BematechEmulada::Bematech_FI_DownloadMF(const char *arquivo)
{
    ECF_PRONTA();
    return escreveEm(arquivo, [&] { return memoriaEmTexto(m_ecf, {}, {}); });
}

// porData and porCoo are the letters or digits by which a given call names its two kinds of range:
// "1" and "2" in the download, "D" and "C" in the others. The caller's type is trimmed and put in
// capitals, so "c" matches "C". False means an unknown type or bounds that intervalo did not
// accept.
bool BematechEmulada::intervaloDoTipo(const char *tipo, const char *porData, const char *porCoo, const char *inicial,
                                      const char *final, IntervaloMfd &i)
{
    const QString t = textoDe(tipo).trimmed().toUpper();
    if (t != QLatin1String(porData) && t != QLatin1String(porCoo))
        return false;
    // The comparison is the by-COO switch: with "D" and "C", a type of "C" passes true and "D"
    // passes false. Other types have already left above.
    return intervalo(t == QLatin1String(porCoo), inicial, final, i);
}

int BematechEmulada::Bematech_FI_DownloadMFD(const char *arquivo, const char *tipo, const char *inicial,
                                             const char *final, const char *)
{
    ECF_PRONTA();
    // This local hides the method of the same name, so within this body the bounds can only be
    // read through intervaloDoTipo, which fills it in.
    IntervaloMfd intervalo;
    if (!intervaloDoTipo(tipo, "1", "2", inicial, final, intervalo))
        return resultado(Falha::ParametroInvalido);
    return escreveEm(arquivo, [&] { return espelhoMfd(m_ecf.estado(), m_ecf.bobina(), intervalo); });
}

int BematechEmulada::Bematech_FI_EspelhoMFD(const char *arquivo, const char *inicial, const char *final,
                                            const char *tipo, const char *, const char *, const char *)
{
    ECF_PRONTA();
    IntervaloMfd intervalo;
    if (!intervaloDoTipo(tipo, "D", "C", inicial, final, intervalo))
        return resultado(Falha::ParametroInvalido);
    return escreveEm(arquivo, [&] { return espelhoMfd(m_ecf.estado(), m_ecf.bobina(), intervalo); });
}

int BematechEmulada::Bematech_FI_ArquivoMFD(const char *, const char *inicial, const char *final, const char *tipo,
                                            const char *, int, const char *, const char *, int)
{
    ECF_PRONTA();
    IntervaloMfd intervalo;
    if (!intervaloDoTipo(tipo, "D", "C", inicial, final, intervalo))
        return resultado(Falha::ParametroInvalido);
    // The caller does not choose the name here: it is made from the serial and the two bounds as
    // received, so the same request on the same printer gives the same name.
    const QString nome =
        nomeAtoCotepeBematech(m_ecf.estado().id.serie, textoDe(inicial), textoDe(final));
    // The path is already complete, under MFD in the program folder, so it skips escreveEm and its
    // handling of caller paths but keeps the same 1 and -8.
    return EmuladorEcf::escreveArquivo(QDir(Config::programFolder()).filePath(QStringLiteral("MFD/") + nome),
                                       atoCotepeMfd(m_ecf.estado(), m_ecf.bobina(), intervalo))
               ? 1
               : -8;
}

int BematechEmulada::Bematech_FI_GeraRegistrosSpedCompleto(const char *, const char *arquivoDestino,
                                                           const char *inicial, const char *final, const char *,
                                                           const char *, const char *, const char *, const char *,
                                                           const char *empresa, const char *municipio)
{
    ECF_PRONTA();
    const QDate de = dataDe(textoDe(inicial)), ate = dataDe(textoDe(final));
    // Both dates must be readable and in order. Equal dates pass, since only an end before the
    // start is refused, so a single day can be asked for.
    if (!de.isValid() || !ate.isValid() || ate < de)
        return resultado(Falha::ParametroInvalido);
    // The dates are captured already checked, while the company and town are turned from C text
    // only when the lines are built, still within this call.
    return escreveEm(arquivoDestino, [&] {
        return RegistrosSped::efd(m_ecf.estado(), de, ate, textoDe(empresa), textoDe(municipio));
    });
}

} // namespace Ecf
