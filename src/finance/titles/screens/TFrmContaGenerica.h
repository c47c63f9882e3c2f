#pragma once
// The direct finance entry (screen 51): the titles of one account kind kept
// by hand. Its opener sets the kind texts of textosPrincipal() (kind, type,
// situation, linkage) before showing it; it starts on the placeholder
// title 0 and moves among the titles of the kind. New, save (with its
// ordered checks), edit, "&Cancelamento", "&Localizar" through the title
// search, F8 client and supplier searches, the credit warnings, "&Baixar"
// (after the day's till checks) and "&Imprimir" (the finance reports).
#include "finance/titles/logic/Titulos.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TFrmContaGenerica : public QDialog {
    Q_OBJECT
public:
    explicit TFrmContaGenerica(QWidget *parent = nullptr);

    // The title shown (0: the placeholder).
    int tituloAtual() const;
    bool emEntrada() const { return m_entrada; }
    const Titulos::Titulo &titulo() const { return m_titulo; }

public slots:
    void BtnNovoClick();
    void BtnGravarClick();
    void BtnEditarClick();
    void BtnExcluirClick();
    void BtnLocalizarClick();
    void BtnImprimirClick();
    void BtnBaixarClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    struct Par {
        QString parte;
        QLineEdit *edit;
        QComboBox *lookup;
        std::function<QVariant(int)> nome; // the name of a code missing from the list
    };

    void FormShow();
    void aplicaEspecie();
    void aplicaVinculacao();
    void carregaListas();
    void carregaEspecificacoes();
    void vaiPara(int codigo);
    void navega(Titulos::Movimento movimento);
    void mostra();
    void estado(bool entrada);
    // The screen's fields into m_titulo; false (after its message) when a
    // typed value is not valid.
    bool coleta();
    void avisaCredito();
    void escolhePlano();
    void pesquisaParte(const QString &parte);
    Par *par(const QString &parte);
    QList<QWidget *> conjuntoEntrada() const;

    Titulos::Vinculacao m_vinculacao = Titulos::Vinculacao::Nenhuma;
    int m_especie = 0;
    Titulos::Titulo m_titulo;
    bool m_novo = false;
    bool m_entrada = false;
    QString m_valorAvisado;

    QWidget *Panel4;
    QLineEdit *EditControle;
    QComboBox *DBLookupEspecieConta;
    QLineEdit *EditEmissao;
    QComboBox *DBLookupTipoConta;
    QComboBox *DBLookupComboBox1;
    QComboBox *DBComboTipoDoc;
    QLineEdit *EditNumeroDoc;
    QComboBox *DBComboSituacao;
    QLineEdit *EditVencimento;
    QLineEdit *EditQuitacao;
    QLineEdit *EditValor;
    QComboBox *DBLookupBanco;
    QLineEdit *DBEditAgencia;
    QLineEdit *EditNumBanco;
    QLineEdit *EditNumCheque;
    QLineEdit *DBEditCodBarras;
    QComboBox *DBLookupCobranca;
    QComboBox *DBLookupComboFilial;
    QLineEdit *CAMPO1;
    QComboBox *DBLookupEspecificacao;
    QLineEdit *EditHistorico;
    QLineEdit *CAMPO2;
    QLineEdit *CAMPO3;
    QLineEdit *CAMPO4;
    QWidget *DBNavigator1;
    QGroupBox *GroupBoxVinculacao;
    QList<Par> m_pares;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;
    QPushButton *BtnNovo;
    QPushButton *BtnGravar;
    QPushButton *BtnEditar;
    QPushButton *BtnLocalizar;
    QPushButton *BtnExcluir;
    QPushButton *BtnImprimir;
    QPushButton *BtnBaixar;
    QPushButton *BitBtn7;
};
