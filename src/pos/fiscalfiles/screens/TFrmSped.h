#pragma once
// The till's SPED Fiscal screen: the period and the identification of
// records 0000, 0005 and 0100 (proposed from the session's company), the
// file built into the "Arquivo" page by "&Confirmar", then saved at once
// under its fixed name in the MFD folder and signed with its EAD line.
#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TFrmSped : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSped(QWidget *parent = nullptr);

    static inline const QString TextoGerado =
        QStringLiteral("Arquivo SPED Gerado com Sucesso !!! 'Escolha a Rotina Salvar Arquivo SPED.");

    QLineEdit *DataInicial = nullptr, *DataFinal = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn3 = nullptr, *GerarEAD = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    QLineEdit *EditVersaoLeiaute = nullptr, *EditCodFinalidade = nullptr, *Edit1 = nullptr, *Edit2 = nullptr,
              *EditRazaoSocial = nullptr, *EditCNPJ = nullptr, *EditCPF = nullptr, *EditUF = nullptr,
              *EditInscEstadual = nullptr, *EditCodMunicipio = nullptr, *EditInscMunicipal = nullptr,
              *EditInsSufarma = nullptr, *EditPerfilArquivoFiscal = nullptr, *EditTipoAtividade = nullptr;
    QLineEdit *EditNomeFantasia = nullptr, *EditCEP = nullptr, *EditLogradouro = nullptr, *EditNumero = nullptr,
              *EditComplemento = nullptr, *EditBairro = nullptr, *EditTelefone = nullptr, *EditFax = nullptr,
              *EditEmail = nullptr;
    QLineEdit *EditContador = nullptr, *EditCPFContador = nullptr, *EditCRC = nullptr, *EditCNPJContador = nullptr,
              *EditCEPContador = nullptr, *EditLogradouroContador = nullptr, *EditNumeroContador = nullptr,
              *EditComplementoContador = nullptr, *EditBairroContador = nullptr, *EditTelefoneContador = nullptr,
              *EditFaxContador = nullptr, *EditEmailContador = nullptr, *EditCodMunicipioContador = nullptr;

    // "&Confirmar": builds the file into the memo, then saves it.
    void BitBtn1Click();
    // "Salvar Arquivo SPED": the memo's lines saved signed as
    // MFD\<NomeArquivoSped>; the path is shown. False when nothing was saved.
    bool BitBtn3Click();
    // Signs the saved file again (MFD\ArquivoEAD).
    void GerarEADClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};
