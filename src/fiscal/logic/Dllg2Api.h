#pragma once
// The Dataregis generic command driver as the point of sale calls it, the
// driver served by the emulated printer, and the till's driver object
// clDataregis.
//
// The emulated driver has one channel, handle 0: DLLG2_IniciaDriver on a
// "COMn" port gives 0 (-1 for any other port name or when another program
// holds the printer), and commands sent with handle 0 reach the printer even
// when the channel was never opened. DLLG2_ExecutaComando answers 1 when the
// command ran and 0 when it could not (printer off, busy, NAK); the error
// code of a command that ran is 0 or the place of the outcome in Ecf::Falha
// (100 for an unknown command).
#include "fiscal/logic/EmuladorEcf.h"

#include <QString>
#include <QVector>

namespace Ecf {

class Dllg2Api {
public:
    virtual ~Dllg2Api() = default;
    virtual int DLLG2_IniciaDriver(const char *porta) = 0;
    virtual int DLLG2_EncerraDriver(int handle) = 0;
    virtual int DLLG2_DefineTimeout(int handle, int segundos) = 0;
    virtual int DLLG2_LimpaParams(int handle) = 0;
    virtual int DLLG2_AdicionaParam(int handle, const char *nome, const char *valor, int tipo) = 0;
    virtual int DLLG2_ExecutaComando(int handle, const char *comando) = 0;
    virtual int DLLG2_ObtemCodErro(int handle) = 0;
    virtual int DLLG2_Retorno(int handle, int indice, const char *nome, int reservado, char *buffer, int tamanho) = 0;
    virtual const char *DLLG2_ObtemNomeErro(int handle, char *buffer, int tamanho) = 0;
    virtual const char *DLLG2_ObtemCircunstancia(int handle, char *buffer, int tamanho) = 0;
};

class Dllg2Emulado : public Dllg2Api {
public:
    explicit Dllg2Emulado(EmuladorEcf &ecf) : m_ecf(ecf) {}

    int DLLG2_IniciaDriver(const char *porta) override;
    int DLLG2_EncerraDriver(int handle) override;
    int DLLG2_DefineTimeout(int handle, int segundos) override;
    int DLLG2_LimpaParams(int handle) override;
    int DLLG2_AdicionaParam(int handle, const char *nome, const char *valor, int tipo) override;
    int DLLG2_ExecutaComando(int handle, const char *comando) override;
    int DLLG2_ObtemCodErro(int handle) override;
    int DLLG2_Retorno(int handle, int indice, const char *nome, int reservado, char *buffer, int tamanho) override;
    const char *DLLG2_ObtemNomeErro(int handle, char *buffer, int tamanho) override;
    const char *DLLG2_ObtemCircunstancia(int handle, char *buffer, int tamanho) override;

    int timeout() const { return m_timeout; }

private:
    Falha executa(const QString &comando, bool &conhecido);
    QString param(const QString &nome) const;

    EmuladorEcf &m_ecf;
    struct Param {
        QString nome, valor;
        int tipo;
    };
    QVector<Param> m_params;
    int m_timeout = 10;
    int m_erro = 0;
    QByteArray m_nomeErro, m_circunstancia;
    QMap<QString, QString> m_retornos;
};

// The till's driver object: one driver handle and one method per command.
// Methods give 0 when the printer executed the command, 1 when the command
// could not run, and otherwise the driver's error code.
class clDataregis {
public:
    explicit clDataregis(Dllg2Api &driver) : m_driver(driver) {}

    qint32 Handle = 0;
    qint32 UltimoRetorno = 0;
    qint32 UltimoErro = 0;

    int DefineTimeout(int segundos);
    int IniciaDriver(const QString &porta);
    int EncerraDriver();
    int LeInteiro(const QString &nomeInteiro, QString &valor);
    int AbreCupomFiscal(const QString &endereco, const QString &identificacao, const QString &nome);
    int VendaDeItem(const QString &aliquotaIcms, const QString &codAliquota, const QString &codDepartamento,
                    const QString &codProduto, const QString &nomeDepartamento, const QString &nomeProduto,
                    const QString &percentualAliquota, const QString &precoUnitario, const QString &quantidade,
                    const QString &unidade);
    int PagaCupom(const QString &codMeioPagamento, const QString &nomeMeioPagamento, const QString &textoAdicional,
                  const QString &valor);
    int EncerraDocumento(const QString &textoPromocional, const QString &operador);
    int AcresceSubtotal(const QString &valorAcrescimo, const QString &valorPercentual, const QString &cancelar);
    int EmiteLeituraX(const QString &operador, const QString &destino);
    int EmiteReducaoZ(const QString &operador, const QString &hora);
    int EmiteLeituraMF(const QString &dataInicial, const QString &dataFinal, const QString &reducaoInicial,
                       const QString &reducaoFinal, const QString &destino, const QString &simplificada,
                       const QString &operador);
    void ObtemErro(QString &nomeErro, QString &circunstancia);

    // Driver timeouts in seconds.
    static constexpr int TimeoutPadrao = 10;
    static constexpr int TimeoutLeituraX = 30;
    static constexpr int TimeoutReducaoZ = 80;
    static constexpr int TimeoutLeituraMF = 180;

private:
    struct Param {
        const char *nome;
        int tipo;
        QString valor;
    };
    int comando(const char *nome, const QVector<Param> &params, int timeout = 0, int perguntasErro = 1);

    Dllg2Api &m_driver;
};

} // namespace Ecf
