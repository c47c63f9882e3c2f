#pragma once
// The Sweda serial library as the point of sale calls it, the library served
// by the emulated printer, and the till's command sender.
//
// The till writes one command line at a time: an asterisk, a two-digit code
// and fields each preceded by "|" ("*01" open a coupon, "*02|..." sell an
// item under its rate ("T17%", "S05,00", "FF", "II", "NN"; an empty rate is
// refused), "*05|n" cancel item n, "*03|D|amount" or "*03|A|amount" a
// discount or an increase on the subtotal, "*34|L1" subtotal (with no
// discount unless one was given), "*06|fp|amount" payment,
// "*07|..." close with the footer, "*08" cancel the coupon, "*15" X reading,
// "*16|dd/mm/yyyy|hhmmss" Z reduction, "*18|date|date" fiscal memory by dates,
// "*27|COO" the coupon counter, whose answer ECFReadSerial then gives: six
// digits, the open coupon's number or else the last document's; likewise
// "*27|CCF" the fiscal coupon counter and "*27|ECF" the printer's number, in
// four digits).
// ECFWriteSerial answers 0 when the printer took the line, -3 while it is
// busy, -1 without communication (port closed, printer off, or held by
// another program), -2 when the printer refused the line, -4 on NAK.
#include "fiscal/logic/EmuladorEcf.h"

namespace Ecf {

class SwedaSerialApi {
public:
    virtual ~SwedaSerialApi() = default;
    virtual int ECFOpenSerial(int porta, int velocidade, int tempoEspera, int paridade, int paradas,
                              const char *tipo) = 0;
    virtual int ECFCloseSerial() = 0;
    virtual int ECFWriteSerial(const char *comando, int tamanho, const char *tipo) = 0;
    // The printer's answer to the last reading command, NUL-ended in
    // `resposta` (at most `tamanho` bytes with the NUL): 0 when there is
    // one, -1 without communication, -2 when no reading was asked.
    virtual int ECFReadSerial(char *resposta, int tamanho, const char *tipo)
    {
        (void)resposta;
        (void)tamanho;
        (void)tipo;
        return -1;
    }
};

class SwedaEmulada : public SwedaSerialApi {
public:
    explicit SwedaEmulada(EmuladorEcf &ecf) : m_ecf(ecf) {}
    int ECFOpenSerial(int porta, int velocidade, int tempoEspera, int paridade, int paradas,
                      const char *tipo) override;
    int ECFCloseSerial() override;
    int ECFWriteSerial(const char *comando, int tamanho, const char *tipo) override;
    int ECFReadSerial(char *resposta, int tamanho, const char *tipo) override;

private:
    int executa(const QString &linha);
    int resultado(Falha f);

    EmuladorEcf &m_ecf;
    bool m_portaAberta = false;
    QByteArray m_resposta; // the answer of the last reading command
};

// The till's sender: the caller copies a line into ComandoSweda and calls
// SwedaEnviaComando, which repeats it while the printer is busy (after an
// "Aguarde ..." box each time) and shows "Erro no envio do comando" on any
// other failure. The line ends at its first NUL.
class AcessoSweda {
public:
    explicit AcessoSweda(SwedaSerialApi &api) : m_api(api) { ComandoSweda[0] = '\0'; }

    char ComandoSweda[513];
    int RetornoSweda = 0;

    // Copies a command line into ComandoSweda (Windows-1252, at most 512
    // characters).
    void copiaComando(const QString &linha);
    void copiaComando(const QByteArray &bytes);
    void SwedaEnviaComando();
    // The coupon number (COO) of the open coupon, or else of the last
    // document, as six digits; empty when the printer does not answer.
    QString SwedaNumeroCupom();
    // A counter of the printer ("COO", "CCF" the fiscal coupons, "ECF" the
    // printer's number at the shop, four digits); empty when the printer
    // does not answer.
    QString SwedaLeContador(const QString &contador);

private:
    SwedaSerialApi &m_api;
};

} // namespace Ecf
