#pragma once
// The Daruma printer library as the point of sale calls it, the common check
// of its results, and the library served by the emulated printer.
//
// Texts pass NUL-terminated, buffers are sized by the caller (the size beside
// each call is the characters written; the buffer also holds the NUL). Every
// call returns an integer that the caller keeps in RetornoDaruma: 1 success;
// 0 no communication (printer off, busy, or held by another program); -2
// invalid parameter; -3 rate not programmed; -27 the printer refused the
// command, ACK/ST1/ST2 and the extended error say why.
#include "fiscal/logic/Retornos.h"

#include <QString>

namespace Ecf {

class DarumaApi {
public:
    virtual ~DarumaApi() = default;

    // Status.
    virtual int Daruma_FI_RetornoImpressora(int &ack, int &st1, int &st2) = 0;
    virtual int Daruma_FI_RetornaErroExtendido(char *erro /*4*/) = 0;

    // Identity and counters.
    virtual int Daruma_FIR_VersaoFirmware(char *versao /*4*/) = 0;
    virtual int Daruma_FI_NumeroCaixa(char *caixa /*4*/) = 0;
    virtual int Daruma_FI_CGC_IE(char *cgc /*20*/, char *ie /*20*/) = 0;
    virtual int Daruma_FI_NumeroSerie(char *serie /*20*/) = 0;
    virtual int Daruma_FI_VendaBrutaAcumulada(char *venda /*18*/) = 0;
    virtual int Daruma_FI_NumeroCupom(char *cupom /*6*/) = 0;
    // The fiscal coupon counter (CCF), six digits.
    virtual int Daruma_FI_ContadorCupomFiscal(char *ccf /*6*/) = 0;
    virtual int Daruma_FI_COO(char *inicial /*6*/, char *final /*6*/) = 0;
    virtual int Daruma_FI_DataHoraImpressora(char *data /*6*/, char *hora /*6*/) = 0;
    virtual int Daruma_FI_SubTotal(char *subtotal /*14*/) = 0;

    // Coupon.
    virtual int Daruma_FI_AbreCupom(const char *cpfCnpj) = 0;
    virtual int Daruma_FI_VendeItem(const char *codigo, const char *descricao, const char *aliquota,
                                    const char *tipoQuantidade, const char *quantidade, int casasDecimais,
                                    const char *valorUnitario, const char *tipoDesconto, const char *desconto) = 0;
    virtual int Daruma_FI_CancelaItemGenerico(const char *numeroItem) = 0;
    virtual int Daruma_FI_CancelaCupom() = 0;
    virtual int Daruma_FI_IniciaFechamentoCupom(const char *acrescimoDesconto, const char *tipo,
                                                const char *valor) = 0;
    virtual int Daruma_FI_EfetuaFormaPagamento(const char *forma, const char *valor) = 0;
    virtual int Daruma_FI_EfetuaFormaPagamentoDescricaoForma(const char *forma, const char *valor,
                                                             const char *descricao) = 0;
    virtual int Daruma_FI_TerminaFechamentoCupom(const char *mensagem) = 0;

    // Vouchers, reports, cash.
    virtual int Daruma_FI_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor,
                                                            const char *cupom) = 0;
    virtual int Daruma_FI_UsaComprovanteNaoFiscalVinculado(const char *texto) = 0;
    virtual int Daruma_FI_FechaComprovanteNaoFiscalVinculado() = 0;
    virtual int Daruma_FI_RelatorioGerencial(const char *linha /*up to 48*/) = 0;
    virtual int Daruma_FI_FechaRelatorioGerencial() = 0;
    virtual int Daruma_FI_Sangria(const char *valor) = 0;
    virtual int Daruma_FI_Suprimento(const char *valor, const char *forma) = 0;
    virtual int Daruma_FI_AcionaGaveta() = 0;

    // Readings. The MFD mirror goes to C:\ARQUIVOSRetorno.TXT, the Ato
    // COTEPE file to C:\ATOCOTEPE_DARUMA.TXT and the Sintegra records to
    // C:\SINTEGRA.TXT ("C:\" is the base folder of setting PASTAS/C).
    virtual int Daruma_FI_LeituraX() = 0;
    virtual int Daruma_FI_ReducaoZ(const char *data, const char *hora) = 0;
    virtual int Daruma_FI_LeituraMemoriaFiscalData(const char *inicial, const char *final) = 0;
    virtual int Daruma_FIMFD_DownloadDaMFD(const char *inicial, const char *final) = 0;
    virtual int Daruma_FIMFD_GerarAtoCotepePafData(const char *inicial, const char *final) = 0;
    virtual int Daruma_FIMFD_GerarAtoCotepePafCOO(const char *inicial, const char *final) = 0;
    virtual int Daruma_Sintegra_GerarRegistrosArq(const char *inicial, const char *final, const char *municipio,
                                                  const char *fax, const char *codigoEstrutura,
                                                  const char *codigoNatureza, const char *codigoFinalidade,
                                                  const char *logradouro, const char *numero,
                                                  const char *complemento, const char *bairro, const char *cep,
                                                  const char *contato, const char *telefone) = 0;
};

class DarumaEmulada : public DarumaApi, private FachadaEmulada {
public:
    explicit DarumaEmulada(EmuladorEcf &ecf) : FachadaEmulada(ecf) {}

    int Daruma_FI_RetornoImpressora(int &ack, int &st1, int &st2) override;
    int Daruma_FI_RetornaErroExtendido(char *erro) override;
    int Daruma_FIR_VersaoFirmware(char *versao) override;
    int Daruma_FI_NumeroCaixa(char *caixa) override;
    int Daruma_FI_ContadorCupomFiscal(char *ccf) override;
    int Daruma_FI_CGC_IE(char *cgc, char *ie) override;
    int Daruma_FI_NumeroSerie(char *serie) override;
    int Daruma_FI_VendaBrutaAcumulada(char *venda) override;
    int Daruma_FI_NumeroCupom(char *cupom) override;
    int Daruma_FI_COO(char *inicial, char *final) override;
    int Daruma_FI_DataHoraImpressora(char *data, char *hora) override;
    int Daruma_FI_SubTotal(char *subtotal) override;
    int Daruma_FI_AbreCupom(const char *cpfCnpj) override;
    int Daruma_FI_VendeItem(const char *codigo, const char *descricao, const char *aliquota,
                            const char *tipoQuantidade, const char *quantidade, int casasDecimais,
                            const char *valorUnitario, const char *tipoDesconto, const char *desconto) override;
    int Daruma_FI_CancelaItemGenerico(const char *numeroItem) override;
    int Daruma_FI_CancelaCupom() override;
    int Daruma_FI_IniciaFechamentoCupom(const char *acrescimoDesconto, const char *tipo, const char *valor) override;
    int Daruma_FI_EfetuaFormaPagamento(const char *forma, const char *valor) override;
    int Daruma_FI_EfetuaFormaPagamentoDescricaoForma(const char *forma, const char *valor,
                                                     const char *descricao) override;
    int Daruma_FI_TerminaFechamentoCupom(const char *mensagem) override;
    int Daruma_FI_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor, const char *cupom) override;
    int Daruma_FI_UsaComprovanteNaoFiscalVinculado(const char *texto) override;
    int Daruma_FI_FechaComprovanteNaoFiscalVinculado() override;
    int Daruma_FI_RelatorioGerencial(const char *linha) override;
    int Daruma_FI_FechaRelatorioGerencial() override;
    int Daruma_FI_Sangria(const char *valor) override;
    int Daruma_FI_Suprimento(const char *valor, const char *forma) override;
    int Daruma_FI_AcionaGaveta() override;
    int Daruma_FI_LeituraX() override;
    int Daruma_FI_ReducaoZ(const char *data, const char *hora) override;
    int Daruma_FI_LeituraMemoriaFiscalData(const char *inicial, const char *final) override;
    int Daruma_FIMFD_DownloadDaMFD(const char *inicial, const char *final) override;
    int Daruma_FIMFD_GerarAtoCotepePafData(const char *inicial, const char *final) override;
    int Daruma_FIMFD_GerarAtoCotepePafCOO(const char *inicial, const char *final) override;
    int Daruma_Sintegra_GerarRegistrosArq(const char *inicial, const char *final, const char *municipio,
                                          const char *fax, const char *codigoEstrutura, const char *codigoNatureza,
                                          const char *codigoFinalidade, const char *logradouro, const char *numero,
                                          const char *complemento, const char *bairro, const char *cep,
                                          const char *contato, const char *telefone) override;

private:
    int codigo(Falha f) const override;
    int arquivo(const QString &caminhoWindows, const QStringList &linhas);
};

// The common check the callers run after each Daruma call: the status bytes
// and the extended error are read after every call, and a result above 1
// shows them in the box "Daruma Framework Retorno do Metodo". Callers keep
// the result in RetornoDaruma before calling it.
class AcessoDaruma {
public:
    explicit AcessoDaruma(DarumaApi &api) : m_api(api) {}

    int RetornoDaruma = 0;
    int ack = 0, st1 = 0, st2 = 0;
    QString erroExtendido;

    void DarumaAnalisaRetorno();

private:
    DarumaApi &m_api;
};

} // namespace Ecf
