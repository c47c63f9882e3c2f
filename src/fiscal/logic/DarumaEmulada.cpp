/*
 * Answers the Daruma calls from the emulated printer in m_ecf. A command turns its C strings into
 * Qt types, checks the argument rules kept at this level, and hands the work to the emulator or to
 * a FachadaEmulada helper; resultado turns the Falha that comes back into the integer the caller
 * sees. Queries copy the emulator's state into the caller's buffers, while the MFD, Ato COTEPE and
 * Sintegra calls write text files. The check at the end works on the caller's side: it needs
 * RetornoDaruma filled beforehand and reads the status through the same interface.
 */
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/MfdEcf.h"

#include "core/Config.h"
#include "core/Dialogs.h"
#include "fiscal/logic/Retornos.h"

#include <QFile>

namespace Ecf {

// Gives the shared facade this library's own result numbers. The -27 handed on is the documented
// result for a command the printer refused.
int DarumaEmulada::codigo(Falha f) const
{
    return codigoFramework(f, -27);
}

// The result bypasses resultado: 1 when the lines were written and -1 when the write failed, which
// keeps a file problem apart from -2 (bad parameter) and -27 (refused by the printer).
int DarumaEmulada::arquivo(const QString &caminhoWindows, const QStringList &linhas)
{
    return EmuladorEcf::escreveArquivo(Config::localPath(caminhoWindows), linhas) ? 1 : -1;
}

int DarumaEmulada::Daruma_FI_RetornoImpressora(int &ack, int &st1, int &st2)
{
    ECF_FORCADO();
    // The bytes are filled before the open check, so a result of 0 still comes with values in all
    // three.
    status(ack, st1, st2);
    return m_ecf.aberto() ? 1 : 0;
}

int DarumaEmulada::Daruma_FI_RetornaErroExtendido(char *erro)
{
    ECF_FORCADO();
    // Four characters are written, so the caller's buffer needs five bytes to hold the NUL as
    // well.
    copiaNumero(erro, numeroFalha(m_ultima), 4);
    return m_ecf.aberto() ? 1 : 0;
}

int DarumaEmulada::Daruma_FIR_VersaoFirmware(char *versao)
{
    ECF_CONSULTA(copiaBuffer(versao, m_ecf.estado().id.firmware, 4));
}

int DarumaEmulada::Daruma_FI_NumeroCaixa(char *caixa)
{
    // The till number is kept as text in the state; toInt makes it 0 if that text is not a number.
    ECF_CONSULTA(copiaNumero(caixa, m_ecf.estado().id.numeroCaixa.toInt(), 4));
}

int DarumaEmulada::Daruma_FI_ContadorCupomFiscal(char *ccf)
{
    ECF_CONSULTA(copiaNumero(ccf, m_ecf.estado().ccf, 6));
}

int DarumaEmulada::Daruma_FI_CGC_IE(char *cgc, char *ie)
{
    ECF_CONSULTA(copiaBuffer(cgc, m_ecf.estado().id.cnpj, 20); copiaBuffer(ie, m_ecf.estado().id.ie, 20));
}

int DarumaEmulada::Daruma_FI_NumeroSerie(char *serie)
{
    ECF_CONSULTA(copiaBuffer(serie, m_ecf.estado().id.serie, 20));
}

int DarumaEmulada::Daruma_FI_VendaBrutaAcumulada(char *venda)
{
    // The accumulated gross sales: the grand total.
    ECF_CONSULTA(copiaNumero(venda, m_ecf.estado().grandeTotal.centavos(), 18));
}

int DarumaEmulada::Daruma_FI_NumeroCupom(char *cupom)
{
    ECF_CONSULTA(copiaNumero(cupom, m_ecf.estado().coo, 6));
}

int DarumaEmulada::Daruma_FI_COO(char *inicial, char *final)
{
    // A zero cooInicialDia means no first coupon is recorded for the day, and the current COO then
    // stands for both ends: with cooInicialDia 0 and coo 123, both buffers receive 123.
    ECF_CONSULTA(const Estado &e = m_ecf.estado();
                 copiaNumero(inicial, e.cooInicialDia ? e.cooInicialDia : e.coo, 6); copiaNumero(final, e.coo, 6));
}

int DarumaEmulada::Daruma_FI_DataHoraImpressora(char *data, char *hora)
{
    ECF_CONSULTA(dataHora(data, hora, 6));
}

int DarumaEmulada::Daruma_FI_SubTotal(char *subtotal)
{
    ECF_FORCADO();
    return subTotal(subtotal);
}

int DarumaEmulada::Daruma_FI_AbreCupom(const char *cpfCnpj)
{
    ECF_FORCADO();
    return resultado(m_ecf.abreCupom(textoDe(cpfCnpj)));
}

// Checks the type codes, works out a percentage discount as money, then sells the item. The
// emulator receives a discount only as an amount, so "%" never travels further than this method.
int DarumaEmulada::Daruma_FI_VendeItem(const char *codigo, const char *descricao, const char *aliquota,
                                       const char *tipoQuantidade, const char *quantidade, int casasDecimais,
                                       const char *valorUnitario, const char *tipoDesconto, const char *desconto)
{
    ECF_FORCADO();
    const QString tq = textoDe(tipoQuantidade).trimmed().toUpper();
    const QString td = textoDe(tipoDesconto).trimmed();
    QString q = textoDe(quantidade).trimmed();
    // The quantity type is I (whole) or F (fractional), in either case because of toUpper. The
    // discount type must be given even when the item has no discount.
    if ((tq != QLatin1String("I") && tq != QLatin1String("F")) || (casasDecimais != 2 && casasDecimais != 3) ||
        (td != QLatin1String("$") && td != QLatin1String("%")))
        return resultado(Falha::ParametroInvalido);
    const auto qm = EmuladorEcf::milesimos(q);
    // Quantities are compared in thousandths, so a whole one is a multiple of 1000: 2 gives 2000
    // and passes, 1.5 gives 1500 and is refused. For type F an unreadable quantity is not refused
    // here unless a percentage needs it.
    if (tq == QLatin1String("I") && (!qm || *qm % 1000 != 0))
        return resultado(Falha::ParametroInvalido);
    QString d = textoDe(desconto).trimmed();
    if (td == QLatin1String("%") && !d.isEmpty()) {
        // A percentage of the item: computed here as an amount.
        const auto pct = EmuladorEcf::milesimos(d);
        const auto pm = EmuladorEcf::milesimos(textoDe(valorUnitario));
        if (!pct || !pm || !qm)
            return resultado(Falha::ParametroInvalido);
        // Thousandths times thousandths gives millionths, and dividing by 10000 leaves centavos;
        // adding 5000 first rounds half up. Quantity 2 at 3.50 is 2000 * 3500 = 7000000, which
        // gives 700 centavos.
        const qint64 bruto = (*qm * *pm + 5000) / 10000;
        // The percentage is in thousandths too, so the divisor is 100 * 1000. For 10% of 700
        // centavos, 700 * 10000 + 50000 = 7050000, which gives 70 centavos. The discount is taken
        // from the already rounded gross.
        d = Dinheiro::deCentavos((bruto * *pct + 50000) / 100000).textoSemMilhar();
    }
    return resultado(m_ecf.vendeItem(textoDe(codigo), textoDe(descricao), textoDe(aliquota), q,
                                     textoDe(valorUnitario), QStringLiteral("UN"), d));
}

int DarumaEmulada::Daruma_FI_CancelaItemGenerico(const char *numeroItem)
{
    ECF_FORCADO();
    return cancelaItem(numeroItem);
}

int DarumaEmulada::Daruma_FI_CancelaCupom()
{
    ECF_FORCADO();
    return resultado(m_ecf.cancelaCupom());
}

int DarumaEmulada::Daruma_FI_IniciaFechamentoCupom(const char *acrescimoDesconto, const char *tipo,
                                                   const char *valor)
{
    ECF_FORCADO();
    return descontoSubtotal(acrescimoDesconto, tipo, valor, Falha::ForaDeSequencia);
}

int DarumaEmulada::Daruma_FI_EfetuaFormaPagamento(const char *forma, const char *valor)
{
    ECF_FORCADO();
    // comValor supplies the amount to the lambda as Dinheiro, so the text of valor is not parsed
    // again here.
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.efetuaPagamento(textoDe(forma), v); });
}

int DarumaEmulada::Daruma_FI_EfetuaFormaPagamentoDescricaoForma(const char *forma, const char *valor,
                                                                const char *descricao)
{
    ECF_FORCADO();
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.efetuaPagamento(textoDe(forma), v, textoDe(descricao)); });
}

int DarumaEmulada::Daruma_FI_TerminaFechamentoCupom(const char *mensagem)
{
    ECF_FORCADO();
    return resultado(m_ecf.terminaFechamento(textoDe(mensagem)));
}

int DarumaEmulada::Daruma_FI_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor,
                                                               const char *cupom)
{
    ECF_FORCADO();
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.abreVinculado(textoDe(forma), v, textoDe(cupom)); });
}

int DarumaEmulada::Daruma_FI_UsaComprovanteNaoFiscalVinculado(const char *texto)
{
    ECF_FORCADO();
    return resultado(m_ecf.usaVinculado(textoDe(texto)));
}

int DarumaEmulada::Daruma_FI_FechaComprovanteNaoFiscalVinculado()
{
    ECF_FORCADO();
    return resultado(m_ecf.fechaVinculado());
}

int DarumaEmulada::Daruma_FI_RelatorioGerencial(const char *linha)
{
    ECF_FORCADO();
    const QString l = textoDe(linha);
    // Exactly 48 characters still pass; a longer line is refused whole rather than cut, and
    // nothing of it reaches the report.
    if (l.size() > 48)
        return resultado(Falha::ParametroInvalido);
    return resultado(m_ecf.linhaRelatorio(l));
}

int DarumaEmulada::Daruma_FI_FechaRelatorioGerencial()
{
    ECF_FORCADO();
    return resultado(m_ecf.fechaRelatorio());
}

int DarumaEmulada::Daruma_FI_Sangria(const char *valor)
{
    ECF_FORCADO();
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.sangria(v); });
}

int DarumaEmulada::Daruma_FI_Suprimento(const char *valor, const char *forma)
{
    ECF_FORCADO();
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.suprimento(v, textoDe(forma)); });
}

int DarumaEmulada::Daruma_FI_AcionaGaveta()
{
    ECF_FORCADO();
    return resultado(m_ecf.acionaGaveta());
}

int DarumaEmulada::Daruma_FI_LeituraX()
{
    ECF_FORCADO();
    return resultado(m_ecf.leituraX());
}

// The date and time are part of the library's signature but are ignored: the reduction runs on the
// emulator's own terms.
int DarumaEmulada::Daruma_FI_ReducaoZ(const char *, const char *)
{
    ECF_FORCADO();
    return resultado(m_ecf.reducaoZ());
}

int DarumaEmulada::Daruma_FI_LeituraMemoriaFiscalData(const char *inicial, const char *final)
{
    ECF_FORCADO();
    // The true selects the reading by dates, which is why both reduction numbers are 0; the false
    // after it asks for the full reading, not the simplified one.
    return resultado(
        m_ecf.leituraMemoriaFiscal(dataDe(textoDe(inicial)), dataDe(textoDe(final)), 0, 0, true, false, nullptr));
}

// One call serves both kinds of range, and only the first argument decides: "01/02/2024" has a
// slash and is read as a date, "000123" as a COO. Both ends must therefore be of the same kind.
int DarumaEmulada::Daruma_FIMFD_DownloadDaMFD(const char *inicial, const char *final)
{
    ECF_PRONTA();
    // Dates carry their slashes; COOs are digits only.
    const bool porCoo = !textoDe(inicial).contains(QLatin1Char('/'));
    IntervaloMfd intervalo;
    // The class name is needed: the local variable intervalo hides the inherited method of that
    // name.
    if (!FachadaEmulada::intervalo(porCoo, inicial, final, intervalo))
        return resultado(Falha::ParametroInvalido);
    return arquivo(QStringLiteral("C:\\ARQUIVOSRetorno.TXT"), espelhoMfd(m_ecf.estado(), m_ecf.bobina(), intervalo));
}

int DarumaEmulada::Daruma_FIMFD_GerarAtoCotepePafData(const char *inicial, const char *final)
{
    ECF_PRONTA();
    IntervaloMfd intervalo;
    if (!FachadaEmulada::intervalo(false, inicial, final, intervalo))
        return resultado(Falha::ParametroInvalido);
    return arquivo(QStringLiteral("C:\\ATOCOTEPE_DARUMA.TXT"), atoCotepeMfd(m_ecf.estado(), m_ecf.bobina(), intervalo));
}

// Same file and content builder as the date version, so each export replaces or reuses the same
// path; callers should take the file before asking for another.
int DarumaEmulada::Daruma_FIMFD_GerarAtoCotepePafCOO(const char *inicial, const char *final)
{
    ECF_PRONTA();
    IntervaloMfd intervalo;
    // The end must be greater than the start, so 10 to 11 is accepted and 10 to 10 is refused. The
    // comparison comes second because the helper fills intervalo first.
    if (!FachadaEmulada::intervalo(true, inicial, final, intervalo) || intervalo.cooAte <= intervalo.cooDe)
        return resultado(Falha::ParametroInvalido);
    return arquivo(QStringLiteral("C:\\ATOCOTEPE_DARUMA.TXT"), atoCotepeMfd(m_ecf.estado(), m_ecf.bobina(), intervalo));
}

int DarumaEmulada::Daruma_Sintegra_GerarRegistrosArq(const char *inicial, const char *final, const char *,
                                                     const char *, const char *, const char *, const char *,
                                                     const char *, const char *, const char *, const char *,
                                                     const char *, const char *, const char *)
{
    ECF_PRONTA();
    QDate de, ate;
    // Only the period matters to the records; the address, contact and code arguments are left
    // unnamed and unused.
    if (!periodo(inicial, final, de, ate))
        return resultado(Falha::ParametroInvalido);
    return arquivo(QStringLiteral("C:\\SINTEGRA.TXT"), m_ecf.linhasSintegra60(de, ate));
}

// ---------------------------------------------------------------- the check

void AcessoDaruma::DarumaAnalisaRetorno()
{
    // Cleared first so that values from an earlier call cannot remain if the library leaves them
    // unset. The results of the two status calls are dropped, which keeps RetornoDaruma as the
    // result of the command being checked.
    ack = st1 = st2 = 0;
    m_api.Daruma_FI_RetornoImpressora(ack, st1, st2);
    // Four blanks plus the NUL: if the call writes nothing, erroExtendido becomes four spaces.
    char erro[5] = "    ";
    m_api.Daruma_FI_RetornaErroExtendido(erro);
    erroExtendido = QString::fromLatin1(erro, 4);
    // Success (1), no communication (0) and the negative results all leave quietly, so callers
    // must handle those themselves. The status fields are already up to date at this point.
    if (RetornoDaruma <= 1)
        return;
    // The extended error is inserted last, so a percent sign in it cannot be taken for a later
    // placeholder.
    Dialogs::show(QStringLiteral("Retorno do metodo = %1\rACK = %2\rST1 = %3\rST2 = %4\rErro extendido = %5")
                      .arg(RetornoDaruma)
                      .arg(ack)
                      .arg(st1)
                      .arg(st2)
                      .arg(erroExtendido),
                  QStringLiteral("Daruma Framework Retorno do Metodo"));
}

} // namespace Ecf
