/*
 * Gives the backup and restore screens one way to run a long database service without freezing the
 * window. A screen passes its own running flag, memo and buttons; executaBackup checks the names,
 * settles whether a file may be replaced, then holds a ServicoRodando while progressoNoMemo feeds
 * the memo. The flag must outlive the run, since it is what refuses a second one.
 */
#include "admin/screens/ServicoBancoTela.h"

#include "core/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <memory>

QPlainTextEdit *memoServico(QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("MemoServico"));
    memo->setReadOnly(true);
    memo->setMaximumBlockCount(5000);
    memo->setFocusPolicy(Qt::NoFocus);
    return memo;
}

ServicoFirebird::Progresso progressoNoMemo(QPlainTextEdit *memo)
{
    auto relogio = std::make_shared<QElapsedTimer>();
    relogio->start();
    // The timer sits behind a shared pointer so that copies of this callback share one 50 ms
    // limit. User input stays queued while events are processed, and an empty line adds no text
    // but can still trigger a repaint.
    return [memo, relogio](const QString &linha) {
        if (!linha.isEmpty())
            memo->appendPlainText(linha);
        if (relogio->elapsed() >= 50) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            relogio->restart();
        }
    };
}

// An existing backup file is replaced only when the user says so.
bool perguntaSubstituirBackup(const QString &arquivo, QWidget *parent, bool *substitui)
{
    const QString caminho = ServicoFirebird::caminhoArquivo(arquivo);
    *substitui = false;
    // With no file there, substitui stays false, so permission to replace comes only from a yes.
    if (!QFileInfo::exists(caminho))
        return true;
    if (!Dialogs::ask(QStringLiteral("O arquivo de backup %1 já existe.\nDeseja substituí-lo pelo novo backup?")
                          .arg(caminho),
                      QString(), false, parent))
        return false;
    *substitui = true;
    return true;
}

ServicoRodando::ServicoRodando(bool &rodando, QPlainTextEdit *memo, const QList<QWidget *> &botoes)
    : m_rodando(rodando), m_memo(memo), m_botoes(botoes)
{
    m_rodando = true;
    for (QWidget *b : m_botoes)
        b->setEnabled(false);
    m_memo->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

ServicoRodando::~ServicoRodando()
{
    QApplication::restoreOverrideCursor();
    m_memo->moveCursor(QTextCursor::End);
    m_memo->ensureCursorVisible();
    for (QWidget *b : m_botoes)
        b->setEnabled(true);
    m_rodando = false;
}

bool executaBackup(QWidget *tela, const QString &banco, const QString &arquivo, ServicoFirebird::OpcoesBackup opcoes,
                   QPlainTextEdit *memo, bool &rodando, const QList<QWidget *> &botoes)
{
    if (rodando)
        return false;
    if (banco.trimmed().isEmpty() || arquivo.trimmed().isEmpty()) {
        Dialogs::warning(QStringLiteral("Informe o banco de dados e o arquivo de backup."), QString(), tela);
        return false;
    }
    // Declining to replace an existing backup starts nothing: the screen
    // stays for another name.
    if (!perguntaSubstituirBackup(arquivo, tela, &opcoes.substituiArquivo))
        return false;
    ServicoFirebird::Resultado r;
    {
        // The inner block ends before the outcome is shown, so the cursor, buttons and flag are
        // back to normal by then.
        const ServicoRodando servico(rodando, memo, botoes);
        r = ServicoFirebird::backup(banco, arquivo, opcoes, progressoNoMemo(memo));
    }
    if (r.ok)
        Dialogs::show(QStringLiteral("Backup realizado com sucesso"), QString(), tela);
    else
        Dialogs::error(r.erro, QString(), tela);
    // True means the service was run, even when it failed.
    return true;
}
