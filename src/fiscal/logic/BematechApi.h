/*
 * Puts the fiscal printer behind an abstract class, so that code holding a BematechApi reference
 * does not depend on which implementation answers. BematechEmulada implements every call over an
 * EmuladorEcf, with FachadaEmulada as its private base. Answers travel three ways: the integer
 * result, the caller's buffers or references, and, for some readings, a text file. Coupons,
 * vouchers and management reports are sequences of calls that depend on what was opened before, so
 * the printer's state carries over from one call to the next.
 */
#pragma once
// The Bematech printer library as the point of sale calls it: texts passed
// NUL-terminated, buffers sized by the caller (the size named beside each
// call is the number of characters written; the buffer also holds the NUL),
// every call returns an integer, 1 = success. The codes below 1:
//   0 communication failure (busy), -2 invalid parameter, -3 rate not
//   programmed, -5 the port could not be opened (another program holds the
//   printer), -6 printer off, -24 payment form not programmed.
// A command the printer refuses answers 1 and says why in ACK/ST1/ST2/ST3
// (Bematech_FI_RetornoImpressora / Bematech_FI_RetornoImpressoraMFD).
#include "fiscal/logic/Retornos.h"

namespace Ecf {

// A pure virtual call added here keeps BematechEmulada from being instantiated until it has a
// matching override. The override keyword there turns a changed parameter list into a compile
// error instead of a second overload.
class BematechApi {
public:
    // Lets an implementation be deleted through a BematechApi pointer with its own destructor
    // running.
    virtual ~BematechApi() = default;

    // Status.
    virtual int Bematech_FI_VerificaImpressoraLigada() = 0;
    // The return value is about this query itself; the outcome of the command before it is in the
    // three references. Ask before sending another command, or the status no longer belongs to the
    // one being checked.
    virtual int Bematech_FI_RetornoImpressora(int &ack, int &st1, int &st2) = 0;
    virtual int Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(const char *flag) = 0;
    // The same reading with ST3 as a fourth value, so the two calls are not interchangeable at the
    // call site.
    virtual int Bematech_FI_RetornoImpressoraMFD(int &ack, int &st1, int &st2, int &st3) = 0;
    // The size exists only in the comment, so the compiler cannot check it. For 10 characters
    // declare char[11]; in a char[10] the closing NUL lands past the end.
    virtual int Bematech_FI_ModeloImpressora(char *modelo /*10*/) = 0;
    // Takes its flag as an integer, while Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD takes
    // a text. A literal 0 passed to that one by mistake still compiles, as a null pointer.
    virtual int Bematech_FI_AtivaDesativaTratamentoONOFFLineMFD(int flag) = 0;

    // Identity.
    virtual int Bematech_FI_NumeroSerie(char *serie /*15*/) = 0;
    // Longer than the answer of Bematech_FI_NumeroSerie: 21 bytes with the NUL against 16, so a
    // buffer made for that call is 5 bytes short here.
    virtual int Bematech_FI_NumeroSerieMFD(char *serie /*20*/) = 0;
    virtual int Bematech_FI_GrandeTotal(char *gt /*18*/) = 0;
    virtual int Bematech_FI_VendaBruta(char *venda /*18*/) = 0;
    virtual int Bematech_FI_NumeroCaixa(char *caixa /*4*/) = 0;
    // The buffers differ in size, 19 bytes for cgc and 16 for ie. Both are char pointers, so
    // swapping them compiles and overruns the smaller one.
    virtual int Bematech_FI_CGC_IE(char *cgc /*18*/, char *ie /*15*/) = 0;
    virtual int Bematech_FI_CNPJMFD(char *cnpj /*20*/) = 0;
    virtual int Bematech_FI_InscricaoEstadualMFD(char *ie /*20*/) = 0;
    virtual int Bematech_FI_VersaoFirmware(char *versao /*4*/) = 0;
    // Needs buffers of 16, 21 and 8 bytes, in this order.
    virtual int Bematech_FI_MarcaModeloTipoImpressoraMFD(char *marca /*15*/, char *modelo /*20*/,
                                                         char *tipo /*7*/) = 0;
    // Even the one-character mfAdicional needs two bytes, because of the NUL; a pointer to a
    // single char is too small.
    virtual int Bematech_FI_DataHoraGravacaoUsuarioSWBasicoMFAdicional(char *dataUsuario /*20*/,
                                                                       char *dataSwBasico /*20*/,
                                                                       char *mfAdicional /*1*/) = 0;
    virtual int Bematech_FI_DataHoraImpressora(char *data /*6*/, char *hora /*6*/) = 0;
    // AnaliseBematech::leNumeroCupom offers this as a QString; a direct caller brings a 7-byte
    // buffer.
    virtual int Bematech_FI_NumeroCupom(char *cupom /*6*/) = 0;
    virtual int Bematech_FI_ContadorCupomFiscalMFD(char *ccf /*6*/) = 0;
    virtual int Bematech_FI_NumeroOperacoesNaoFiscais(char *gnf /*6*/) = 0;
    virtual int Bematech_FI_SubTotal(char *subtotal /*14*/) = 0;

    // Enciphered values.
    virtual int Bematech_FI_GrandeTotalCriptografado(char *gt /*21*/) = 0;
    virtual int Bematech_FI_NumeroSerieCriptografado(char *serie /*16*/) = 0;
    virtual int Bematech_FI_GrandeTotalDescriptografado(const char *cifrado, char *gt /*21*/) = 0;
    // The clear text may be twice as long as the enciphered one: 32 characters against the 16 of
    // Bematech_FI_NumeroSerieCriptografado. A buffer of 17 bytes made for that call cannot be
    // reused for this answer, which needs 33.
    virtual int Bematech_FI_NumeroSerieDescriptografado(const char *cifrado, char *serie /*32*/) = 0;

    // Coupon.
    virtual int Bematech_FI_AbreCupom(const char *cpfCnpj) = 0;
    // All nine arguments are texts, so the compiler does not notice two in the wrong order. The
    // unit price comes before the quantity, and the addition before the discount.
    virtual int Bematech_FI_VendeItemDepartamento(const char *codigo, const char *descricao, const char *aliquota,
                                                  const char *valorUnitario, const char *quantidade,
                                                  const char *acrescimo, const char *desconto,
                                                  const char *indiceDepartamento, const char *unidade) = 0;
    virtual int Bematech_FI_CancelaItemGenerico(const char *numeroItem) = 0;
    virtual int Bematech_FI_CancelaCupom() = 0;
    // First step of closing a coupon: after the items, this call, then the payments, then
    // Bematech_FI_TerminaFechamentoCupom. The first argument chooses between addition and
    // discount, and tipo says how valor is to be read.
    virtual int Bematech_FI_IniciaFechamentoCupom(const char *acrescimoDesconto, const char *tipo,
                                                  const char *valor) = 0;
    // Called once for each form used, so a coupon paid partly in cash and partly by card takes two
    // calls between the start and the end of the closing.
    virtual int Bematech_FI_EfetuaFormaPagamento(const char *forma, const char *valor) = 0;
    virtual int Bematech_FI_EfetuaFormaPagamentoDescricaoForma(const char *forma, const char *valor,
                                                               const char *descricao) = 0;
    // Ends the closing, so the payments must have been entered before it.
    virtual int Bematech_FI_TerminaFechamentoCupom(const char *mensagem) = 0;

    // Vouchers, reports, cash.
    virtual int Bematech_FI_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor,
                                                              const char *cupom) = 0;
    // Prints inside a voucher, so it belongs between Bematech_FI_AbreComprovanteNaoFiscalVinculado
    // and Bematech_FI_FechaComprovanteNaoFiscalVinculado.
    virtual int Bematech_FI_UsaComprovanteNaoFiscalVinculado(const char *texto) = 0;
    virtual int Bematech_FI_FechaComprovanteNaoFiscalVinculado() = 0;
    virtual int Bematech_FI_AcionaGuilhotinaMFD(int modo) = 0;
    virtual int Bematech_FI_RelatorioGerencial(const char *texto) = 0;
    // Ends the report that Bematech_FI_RelatorioGerencial started; until then the printer still
    // has it open.
    virtual int Bematech_FI_FechaRelatorioGerencial() = 0;
    virtual int Bematech_FI_Sangria(const char *valor) = 0;
    // The amount comes first and the payment form second, the reverse of
    // Bematech_FI_EfetuaFormaPagamento. Both are texts, so a swap compiles.
    virtual int Bematech_FI_Suprimento(const char *valor, const char *forma) = 0;
    virtual int Bematech_FI_AcionaGaveta() = 0;

    // Readings and reductions. Readings to file land in MFD\RETORNO.TXT
    // under the program folder (core/Config's program folder); a file the
    // caller names is under the program folder too, or under the mapped
    // base folder of its drive ("C:\...").
    virtual int Bematech_FI_LeituraX() = 0;
    virtual int Bematech_FI_LeituraXSerial() = 0;
    // Not a plain reading like Bematech_FI_LeituraX: the Z reduction closes the fiscal day and
    // cannot be undone, so it must not be sent as a test or repeated blindly after an error.
    virtual int Bematech_FI_ReducaoZ(const char *data, const char *hora) = 0;
    virtual int Bematech_FI_DadosUltimaReducao(char *dados /*631*/) = 0;
    // Needs 1279 bytes with the NUL, about twice the 632 of Bematech_FI_DadosUltimaReducao. A
    // buffer sized for the shorter answer would be overrun by 647 bytes.
    virtual int Bematech_FI_DadosUltimaReducaoMFD(char *dados /*1278*/) = 0;
    virtual int Bematech_FI_DataHoraReducao(char *data /*6*/, char *hora /*6*/) = 0;
    virtual int Bematech_FI_RelatorioTipo60Mestre() = 0;
    virtual int Bematech_FI_RelatorioTipo60Analitico() = 0;
    virtual int Bematech_FI_LeituraMemoriaFiscalReducao(const char *inicial, const char *final) = 0;
    // Here the limits are dates, while the call below takes reduction numbers. The parameter lists
    // are identical, so only the caller can keep the two kinds apart.
    virtual int Bematech_FI_LeituraMemoriaFiscalDataMFD(const char *inicial, const char *final,
                                                        const char *flag) = 0;
    // Printed by reductions, "c" complete or "s" simplified.
    virtual int Bematech_FI_LeituraMemoriaFiscalReducaoMFD(const char *inicial, const char *final,
                                                           const char *flag) = 0;
    // The serial readings put their text in the return file instead of on paper, so the caller
    // reads that file after a successful result.
    virtual int Bematech_FI_LeituraMemoriaFiscalSerialDataPAFECF(const char *inicial, const char *final,
                                                                 const char *flag, const char *chavePublica,
                                                                 const char *chavePrivada) = 0;
    virtual int Bematech_FI_LeituraMemoriaFiscalSerialReducaoPAFECF(const char *inicial, const char *final,
                                                                    const char *flag, const char *chavePublica,
                                                                    const char *chavePrivada) = 0;
    virtual int Bematech_FI_DownloadMF(const char *arquivo) = 0;
    // What inicial and final mean depends on tipo: dates or COO numbers. Here tipo stands before
    // the limits.
    virtual int Bematech_FI_DownloadMFD(const char *arquivo, const char *tipo, const char *inicial,
                                        const char *final, const char *usuario) = 0;
    // Here tipo follows the limits, unlike in Bematech_FI_DownloadMFD. Arguments copied from that
    // call would compile and put the kind where the first limit belongs.
    virtual int Bematech_FI_EspelhoMFD(const char *arquivo, const char *inicial, const char *final,
                                       const char *tipo, const char *usuario, const char *chavePublica,
                                       const char *chavePrivada) = 0;
    // Keeps the argument order of Bematech_FI_EspelhoMFD, but starts from a source file and adds
    // two integers, tipoGeracao before the keys and unicoArquivo after them.
    virtual int Bematech_FI_ArquivoMFD(const char *origem, const char *inicial, const char *final,
                                       const char *tipo, const char *usuario, int tipoGeracao,
                                       const char *chavePublica, const char *chavePrivada,
                                       int unicoArquivo) = 0;
    // Eleven texts in a row: first the downloaded file to read, then the file to produce, then the
    // interval. The compiler cannot tell any of them apart.
    virtual int Bematech_FI_GeraRegistrosSpedCompleto(const char *arquivoDownload, const char *arquivoDestino,
                                                      const char *inicial, const char *final, const char *perfil,
                                                      const char *cfop, const char *codigoObs,
                                                      const char *aliquotaPis, const char *aliquotaCofins,
                                                      const char *empresa, const char *municipio) = 0;
};

// The library served by the emulated printer.
class BematechEmulada : public BematechApi, private FachadaEmulada {
public:
    // The emulator is supplied by the caller and not created here. The explicit keyword stops an
    // EmuladorEcf from turning silently into a temporary BematechEmulada, and the private base
    // keeps FachadaEmulada's members out of callers' reach.
    explicit BematechEmulada(EmuladorEcf &ecf) : FachadaEmulada(ecf) {}

    int Bematech_FI_VerificaImpressoraLigada() override;
    int Bematech_FI_RetornoImpressora(int &ack, int &st1, int &st2) override;
    int Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(const char *flag) override;
    int Bematech_FI_RetornoImpressoraMFD(int &ack, int &st1, int &st2, int &st3) override;
    int Bematech_FI_ModeloImpressora(char *modelo) override;
    int Bematech_FI_AtivaDesativaTratamentoONOFFLineMFD(int flag) override;
    int Bematech_FI_NumeroSerie(char *serie) override;
    int Bematech_FI_NumeroSerieMFD(char *serie) override;
    int Bematech_FI_GrandeTotal(char *gt) override;
    int Bematech_FI_VendaBruta(char *venda) override;
    int Bematech_FI_NumeroCaixa(char *caixa) override;
    int Bematech_FI_CGC_IE(char *cgc, char *ie) override;
    int Bematech_FI_CNPJMFD(char *cnpj) override;
    int Bematech_FI_InscricaoEstadualMFD(char *ie) override;
    int Bematech_FI_VersaoFirmware(char *versao) override;
    int Bematech_FI_MarcaModeloTipoImpressoraMFD(char *marca, char *modelo, char *tipo) override;
    int Bematech_FI_DataHoraGravacaoUsuarioSWBasicoMFAdicional(char *dataUsuario, char *dataSwBasico,
                                                               char *mfAdicional) override;
    int Bematech_FI_DataHoraImpressora(char *data, char *hora) override;
    int Bematech_FI_NumeroCupom(char *cupom) override;
    int Bematech_FI_ContadorCupomFiscalMFD(char *ccf) override;
    int Bematech_FI_NumeroOperacoesNaoFiscais(char *gnf) override;
    int Bematech_FI_SubTotal(char *subtotal) override;
    int Bematech_FI_GrandeTotalCriptografado(char *gt) override;
    int Bematech_FI_NumeroSerieCriptografado(char *serie) override;
    int Bematech_FI_GrandeTotalDescriptografado(const char *cifrado, char *gt) override;
    int Bematech_FI_NumeroSerieDescriptografado(const char *cifrado, char *serie) override;
    int Bematech_FI_AbreCupom(const char *cpfCnpj) override;
    int Bematech_FI_VendeItemDepartamento(const char *codigo, const char *descricao, const char *aliquota,
                                          const char *valorUnitario, const char *quantidade, const char *acrescimo,
                                          const char *desconto, const char *indiceDepartamento,
                                          const char *unidade) override;
    int Bematech_FI_CancelaItemGenerico(const char *numeroItem) override;
    int Bematech_FI_CancelaCupom() override;
    int Bematech_FI_IniciaFechamentoCupom(const char *acrescimoDesconto, const char *tipo, const char *valor) override;
    int Bematech_FI_EfetuaFormaPagamento(const char *forma, const char *valor) override;
    int Bematech_FI_EfetuaFormaPagamentoDescricaoForma(const char *forma, const char *valor,
                                                       const char *descricao) override;
    int Bematech_FI_TerminaFechamentoCupom(const char *mensagem) override;
    int Bematech_FI_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor, const char *cupom) override;
    int Bematech_FI_UsaComprovanteNaoFiscalVinculado(const char *texto) override;
    int Bematech_FI_FechaComprovanteNaoFiscalVinculado() override;
    int Bematech_FI_AcionaGuilhotinaMFD(int modo) override;
    int Bematech_FI_RelatorioGerencial(const char *texto) override;
    int Bematech_FI_FechaRelatorioGerencial() override;
    int Bematech_FI_Sangria(const char *valor) override;
    int Bematech_FI_Suprimento(const char *valor, const char *forma) override;
    int Bematech_FI_AcionaGaveta() override;
    int Bematech_FI_LeituraX() override;
    int Bematech_FI_LeituraXSerial() override;
    int Bematech_FI_ReducaoZ(const char *data, const char *hora) override;
    int Bematech_FI_DadosUltimaReducao(char *dados) override;
    int Bematech_FI_DadosUltimaReducaoMFD(char *dados) override;
    int Bematech_FI_DataHoraReducao(char *data, char *hora) override;
    int Bematech_FI_RelatorioTipo60Mestre() override;
    int Bematech_FI_RelatorioTipo60Analitico() override;
    int Bematech_FI_LeituraMemoriaFiscalReducao(const char *inicial, const char *final) override;
    int Bematech_FI_LeituraMemoriaFiscalDataMFD(const char *inicial, const char *final, const char *flag) override;
    int Bematech_FI_LeituraMemoriaFiscalReducaoMFD(const char *inicial, const char *final, const char *flag) override;
    int Bematech_FI_LeituraMemoriaFiscalSerialDataPAFECF(const char *inicial, const char *final, const char *flag,
                                                         const char *chavePublica, const char *chavePrivada) override;
    int Bematech_FI_LeituraMemoriaFiscalSerialReducaoPAFECF(const char *inicial, const char *final,
                                                            const char *flag, const char *chavePublica,
                                                            const char *chavePrivada) override;
    int Bematech_FI_DownloadMF(const char *arquivo) override;
    int Bematech_FI_DownloadMFD(const char *arquivo, const char *tipo, const char *inicial, const char *final,
                                const char *usuario) override;
    int Bematech_FI_EspelhoMFD(const char *arquivo, const char *inicial, const char *final, const char *tipo,
                               const char *usuario, const char *chavePublica, const char *chavePrivada) override;
    int Bematech_FI_ArquivoMFD(const char *origem, const char *inicial, const char *final, const char *tipo,
                               const char *usuario, int tipoGeracao, const char *chavePublica,
                               const char *chavePrivada, int unicoArquivo) override;
    int Bematech_FI_GeraRegistrosSpedCompleto(const char *arquivoDownload, const char *arquivoDestino,
                                              const char *inicial, const char *final, const char *perfil,
                                              const char *cfop, const char *codigoObs, const char *aliquotaPis,
                                              const char *aliquotaCofins, const char *empresa,
                                              const char *municipio) override;

    // MFD\RETORNO.TXT under the program folder.
    QString arquivoRetorno() const;

private:
    // Overrides a virtual of FachadaEmulada, since BematechApi declares no such method. Being
    // private here does not stop the base from calling it through its own declaration, which is
    // how shared code can get this library's number for a Falha.
    int codigo(Falha f) const override;
    // Takes no file name, unlike escreveEm, whose target is chosen by the caller. It returns an
    // integer as the public calls do, so they can pass the result on.
    int escreveRetorno(const QStringList &linhas);
    // The type-60 records to the return file; out of sequence when the
    // printer has none.
    int retorno60(const QStringList &linhas);
    // Reads the fiscal memory by dates or by reductions, printed or (serial)
    // to the return file.
    int leituraMemoria(QDate de, QDate ate, int crzDe, int crzAte, bool porData, const char *flag, bool serial);
    // The same by the reduction numbers the caller passes (an invalid
    // parameter unless both are numbers).
    int leituraReducoes(const char *inicial, const char *final, const char *flag, bool serial);
    // The MFD interval of a call whose kind `tipo` is `porData` for dates as
    // the library takes them or `porCoo` for COO numbers.
    static bool intervaloDoTipo(const char *tipo, const char *porData, const char *porCoo, const char *inicial,
                                const char *final, IntervaloMfd &i);
    // Writes the file the caller names (an invalid parameter when none).
    int escreveEm(const char *arquivo, const std::function<QStringList()> &linhas);

    // State this class adds to its base. It starts false in each new object and is not static, so
    // two instances over the same emulator may hold different values.
    bool m_estendido = false;
};

} // namespace Ecf
