#pragma once
// The Elgin printer library as the point of sale calls it, the library
// served by the emulated printer, and the till's thin wrappers with their
// result check.
//
// Every call returns an integer, 1 = success; otherwise Elgin_RetornoImpressora
// gives the error number and its text. The codes: 0 no communication (printer
// off, busy, port closed, or held by another program), -1 the printer refused
// the command, -2 invalid parameter, -3 rate not programmed.
#include "fiscal/logic/Retornos.h"

#include <QString>

namespace Ecf {

class ElginApi {
public:
    virtual ~ElginApi() = default;

    virtual int Elgin_AbrePortaSerial() = 0;
    virtual int Elgin_FechaPortaSerial() = 0;
    virtual int Elgin_RetornoImpressora(int &erro, char *texto /*100*/) = 0;
    virtual int Elgin_LeIndicadores(int &indicadores) = 0;
    virtual int Elgin_DataHoraImpressora(char *data /*10*/, char *hora /*10*/) = 0;
    virtual int Elgin_DataHoraUltimoDocumentoMFD(char *dataHora /*12*/) = 0;
    virtual int Elgin_NumeroCupom(char *cupom /*6*/) = 0;
    // The fiscal coupon counter (CCF), six digits; the printer's number at
    // the shop, four digits.
    virtual int Elgin_ContadorCupomFiscalMFD(char *ccf /*6*/) = 0;
    virtual int Elgin_NumeroCaixa(char *caixa /*4*/) = 0;
    virtual int Elgin_SubTotal(char *subtotal /*14*/) = 0;

    virtual int Elgin_AbreCupomMFD(const char *cpf, const char *nome, const char *endereco) = 0;
    // Opens a coupon without a consumer first when no document is open.
    virtual int Elgin_VendeItem(const char *codigo, const char *descricao, const char *aliquota,
                                const char *tipoQuantidade, const char *quantidade, int casasDecimais,
                                const char *valorUnitario, const char *tipoDesconto, const char *desconto) = 0;
    virtual int Elgin_CancelaItemGenerico(const char *numeroItem) = 0;
    virtual int Elgin_AcrescimoDescontoSubtotalMFD(const char *acrescimoDesconto, const char *tipo,
                                                   const char *valor) = 0;
    virtual int Elgin_EfetuaFormaPagamento(const char *forma, const char *valor) = 0;
    virtual int Elgin_TerminaFechamentoCupom(const char *mensagem) = 0;
    virtual int Elgin_CancelaCupom() = 0;
    virtual int Elgin_AcionaGaveta() = 0;

    virtual int Elgin_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor,
                                                        const char *cupom) = 0;
    virtual int Elgin_UsaComprovanteNaoFiscalVinculado(const char *texto) = 0;
    virtual int Elgin_AbreRelatorioGerencialMFD(const char *indice) = 0;
    virtual int Elgin_RelatorioGerencial(const char *texto) = 0;
    virtual int Elgin_FechaRelatorioGerencial() = 0;

    virtual int Elgin_LeituraX() = 0;
    virtual int Elgin_ReducaoZ(const char *data, const char *hora) = 0;
    // "c" complete or "s" simplified. The serial ones write "impr.txt" in
    // the program folder (core/Config's program folder).
    virtual int Elgin_LeituraMemoriaFiscalData(const char *inicial, const char *final, const char *tipo) = 0;
    virtual int Elgin_LeituraMemoriaFiscalSerialData(const char *inicial, const char *final, const char *tipo) = 0;
    virtual int Elgin_LeituraMemoriaFiscalReducao(const char *inicial, const char *final, const char *tipo) = 0;
    virtual int Elgin_LeituraMemoriaFiscalSerialReducao(const char *inicial, const char *final,
                                                        const char *tipo) = 0;
};

class ElginEmulada : public ElginApi, private FachadaEmulada {
public:
    explicit ElginEmulada(EmuladorEcf &ecf) : FachadaEmulada(ecf) {}

    int Elgin_AbrePortaSerial() override;
    int Elgin_FechaPortaSerial() override;
    int Elgin_RetornoImpressora(int &erro, char *texto) override;
    int Elgin_LeIndicadores(int &indicadores) override;
    int Elgin_DataHoraImpressora(char *data, char *hora) override;
    int Elgin_DataHoraUltimoDocumentoMFD(char *dataHora) override;
    int Elgin_NumeroCupom(char *cupom) override;
    int Elgin_ContadorCupomFiscalMFD(char *ccf) override;
    int Elgin_NumeroCaixa(char *caixa) override;
    int Elgin_SubTotal(char *subtotal) override;
    int Elgin_AbreCupomMFD(const char *cpf, const char *nome, const char *endereco) override;
    int Elgin_VendeItem(const char *codigo, const char *descricao, const char *aliquota, const char *tipoQuantidade,
                        const char *quantidade, int casasDecimais, const char *valorUnitario,
                        const char *tipoDesconto, const char *desconto) override;
    int Elgin_CancelaItemGenerico(const char *numeroItem) override;
    int Elgin_AcrescimoDescontoSubtotalMFD(const char *acrescimoDesconto, const char *tipo,
                                           const char *valor) override;
    int Elgin_EfetuaFormaPagamento(const char *forma, const char *valor) override;
    int Elgin_TerminaFechamentoCupom(const char *mensagem) override;
    int Elgin_CancelaCupom() override;
    int Elgin_AcionaGaveta() override;
    int Elgin_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor, const char *cupom) override;
    int Elgin_UsaComprovanteNaoFiscalVinculado(const char *texto) override;
    int Elgin_AbreRelatorioGerencialMFD(const char *indice) override;
    int Elgin_RelatorioGerencial(const char *texto) override;
    int Elgin_FechaRelatorioGerencial() override;
    int Elgin_LeituraX() override;
    int Elgin_ReducaoZ(const char *data, const char *hora) override;
    int Elgin_LeituraMemoriaFiscalData(const char *inicial, const char *final, const char *tipo) override;
    int Elgin_LeituraMemoriaFiscalSerialData(const char *inicial, const char *final, const char *tipo) override;
    int Elgin_LeituraMemoriaFiscalReducao(const char *inicial, const char *final, const char *tipo) override;
    int Elgin_LeituraMemoriaFiscalSerialReducao(const char *inicial, const char *final, const char *tipo) override;

private:
    int codigo(Falha f) const override;
    // Answers only with the port open.
    int consulta() override;
    int memoria(QDate de, QDate ate, int crzDe, int crzAte, bool porData, const char *tipo, bool serial);

    bool m_portaAberta = false;
    bool m_relatorioPedido = false;
};

// The till's Elgin routines: one wrapper per library call (texts as the
// program's strings, an empty text sent as a null pointer; results
// unchanged) and the check that turns a result into true or false.
class AcessoElgin {
public:
    explicit AcessoElgin(ElginApi &api) : m_api(api) {}

    // True for 1; otherwise shows "Erro Nº " with the printer's error
    // number and text in the box "Erro" and gives false.
    bool ElginAnalisaRetorno(int resultado);

    int ElginAbrePortaSerial();
    int ElginFechaPortaSerial();
    int ElginLeituraX();
    int ElginReducaoZ(const QString &data, const QString &hora);
    int ElginLeituraMemoriaFiscalData(const QString &inicial, const QString &final, const QString &tipo);
    int ElginLeituraMemoriaFiscalSerialData(const QString &inicial, const QString &final, const QString &tipo);
    int ElginLeituraMemoriaFiscalReducao(const QString &inicial, const QString &final, const QString &tipo);
    int ElginLeituraMemoriaFiscalSerialReducao(const QString &inicial, const QString &final, const QString &tipo);
    int ElginVendeItem(const QString &codigo, const QString &descricao, const QString &aliquota,
                       const QString &tipoQuantidade, const QString &quantidade, int casasDecimais,
                       const QString &valorUnitario, const QString &tipoDesconto, const QString &desconto);
    int ElginCancelaItemGenerico(const QString &numeroItem);
    int ElginEfetuaFormaPagamento(const QString &forma, const QString &valor);
    int ElginTerminaFechamentoCupom(const QString &mensagem);
    int ElginCancelaCupom();
    int ElginAcrescimoDescontoSubtotal(const QString &acrescimoDesconto, const QString &tipo, const QString &valor);
    int ElginAbreRelatorioGerencial(const QString &indice);
    int ElginAbreComprovanteVinculado(const QString &forma, const QString &valor, const QString &cupom);
    int ElginUsaComprovanteVinculado(const QString &texto);
    int ElginRelatorioGerencial(const QString &texto);
    int ElginFechaRelatorioGerencial();
    // The out texts are made 10, 10, 6, 14 and 12 blanks long first.
    int ElginDataHoraImpressora(QString &data, QString &hora);
    int ElginNumeroCupom(QString &cupom);
    // Made 6 and 4 blanks long first.
    int ElginContadorCupomFiscal(QString &ccf);
    int ElginNumeroCaixa(QString &caixa);
    int ElginSubTotal(QString &subtotal);
    int ElginDataHoraUltimoDocumento(QString &dataHora);
    int ElginAbreCupom(const QString &cpf, const QString &nome, const QString &endereco);
    int ElginAcionaGaveta();
    int ElginLeIndicadores(int &indicadores);

private:
    ElginApi &m_api;
};

} // namespace Ecf
