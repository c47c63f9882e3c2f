#pragma once
// "S e l e ç ã o   de   E m a i l" (screen 44): picks clients by CPF and hands
// a stored message, with the chosen clients' data as its body, to the sender
// screen.
#include <QDialog>
#include <memory>

class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;
class QSqlQuery;
class TFrmEmail;

class TFrmSelecionaEmail : public QDialog {
    Q_OBJECT
public:
    static constexpr int CodigoTela = 44;

    explicit TFrmSelecionaEmail(QWidget *parent = nullptr);
    ~TFrmSelecionaEmail() override;

    void BitBtn1Click(); // "&Busca Cliente"
    // After a confirmed choice: the client's CPF into ComboBox1 and, when it
    // is new and not empty, into the lists.
    void adicionaCliente(int codCli);
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    void ApagarSelecaoClick();
    void BitBtn2Click(); // "&Lançar"
    void HelpBtnClick();

    // The client search of "&Busca Cliente" for one key and the typed text.
    static bool consultaClientes(const QString &chave, const QString &texto, QString &sql, QVariantList &valores);
    // The text "&Lançar" writes for the clients of these CPFs, in order.
    static QStringList blocoClientes(const QStringList &cpfs);
    // The sender screen prepared by "&Lançar" (null after its refusal).
    std::unique_ptr<TFrmEmail> preparaEnvio();

private:
    void move(QListWidget *origem, QListWidget *destino, bool todos);
    void atualizaBotoes();

    QComboBox *DBLookupComboBox1;
    QComboBox *DBLookupComboBox2;
    QPushButton *BitBtn1;
    QComboBox *ComboBox1;
    QListWidget *SrcList;
    QListWidget *DstList;
    QPushButton *IncludeBtn;
    QPushButton *IncAllBtn;
    QPushButton *ExcludeBtn;
    QPushButton *ExAllBtn;
    QPushButton *BitBtn2;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;
    QPushButton *BtnConsulta;
    QMenu *PopupMenu1;
};
