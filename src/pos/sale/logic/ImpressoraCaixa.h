#pragma once
// The till's fiscal printer. PARAMETROS.TIPOIMPRES names the vendor (1
// Dataregis, 2 Bematech, 3 Daruma, 4 Sweda, 6 Elgin; any other value: no
// fiscal printer) and the workstation setting "vendral.ini" [ECF] PASTA the
// folder of the emulated printer that serves every vendor's library
// (default: the folder "ECF" in the program's folder).
//
// The main window opens it when it is first shown, before the login; the
// Dataregis driver object exists from then on whatever the vendor (its
// commands fail when the printer is another one), as the login's close and
// the window's close start and end it.
#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace Ecf {
class EmuladorEcf;
class BematechApi;
class DarumaApi;
class ElginApi;
class SwedaSerialApi;
class Dllg2Api;
class clDataregis;
class AcessoElgin;
class AcessoSweda;
} // namespace Ecf

namespace Pdv {

enum TipoImpressora {
    ImpressoraDataregis = 1,
    ImpressoraBematech = 2,
    ImpressoraDaruma = 3,
    ImpressoraSweda = 4,
    ImpressoraElgin = 6,
};

// "vendral.ini" [ECF] PASTA, or <program folder>/ECF.
QString pastaImpressoraFiscal();

// Reads the Bematech printer's enciphered grand total and stores it in
// PARAMETROS and in its PAF mirror R001 on `parametros`, for the fiscal
// files and the fiscal gate. False when the library gives none (nothing is
// written); a database failure throws DbError.
bool gravaGrandeTotalBematech(Ecf::BematechApi &api, QSqlDatabase parametros);

class ImpressoraCaixa {
public:
    ImpressoraCaixa();
    ~ImpressoraCaixa();

    // Takes the printer of `pasta` as the vendor of `tipoImpres`; a type
    // without a fiscal printer only makes the Dataregis object. False, with
    // the reason, when the emulated printer cannot be taken: another program
    // holds it (its calls then answer as a printer that is off), or the
    // folder has no printer or its memory is damaged (its calls then answer
    // as a printer in error, and the reason names the file). A new printer
    // is made only by ecfctl PASTA cria. The Bematech library goes to the
    // return checks.
    bool abre(int tipoImpres, const QString &pasta, QString *erro = nullptr);
    // Lets the printer go (the Bematech checks lose their library).
    void fecha();

    int tipo() const { return m_tipo; }
    bool fiscal() const;
    Ecf::EmuladorEcf *emulador() const { return m_ecf.get(); }

    // The vendor's library, or null when the till's printer is another one.
    Ecf::BematechApi *bematech() const;
    Ecf::DarumaApi *daruma() const;
    Ecf::ElginApi *elgin() const;
    Ecf::SwedaSerialApi *sweda() const;
    Ecf::AcessoSweda *acessoSweda() const;
    Ecf::AcessoElgin *acessoElgin() const;

    // DriverDataregis of the main window (null before the first abre).
    Ecf::clDataregis *DriverDataregis() const;

private:
    struct Bibliotecas;
    int m_tipo = 0;
    std::unique_ptr<Ecf::EmuladorEcf> m_ecf;
    std::unique_ptr<Bibliotecas> m_libs;
};

// The program's one printer.
ImpressoraCaixa &impressoraCaixa();

} // namespace Pdv
