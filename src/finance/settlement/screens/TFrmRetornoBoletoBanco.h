#pragma once
// "Recebe Retorno de Boleto Bancário": reads the bank's return file of paid
// slips and settles the matching receivable titles; the grid lists the
// titles settled by a return today, the list below it what was not settled
// and why.
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QSqlQueryModel;
class QTableView;

class TFrmRetornoBoletoBanco : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRetornoBoletoBanco(QWidget *parent = nullptr);

    void BitBtn1Click(); // "&Localizar arquivo e Processar Rertorno"
    void BitBtn2Click(); // "Gerar Baixas SR"

private:
    QString pastaDosRetornos() const;
    void atualizaGrade();
    void mostraRecusas(const QStringList &linhas);

    QPushButton *m_ler;
    QPushButton *m_baixar;
    QLabel *m_situacao;
    QTableView *m_grade;
    QSqlQueryModel *m_modelo;
    QListWidget *m_recusas;
    QStringList m_recusasDaLeitura; // lines of the last file that could not be read
};
