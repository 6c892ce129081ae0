// The About window: a small window without frame that names the program and its
// version; a click anywhere in it closes it.
#pragma once

#include <QDialog>

class QLabel;

namespace vxt {

/// The About window.
class TfAbout : public QDialog {
  Q_OBJECT
 public:
  /// Design caption of Label1; the version is appended at the main window's first showing.
  static constexpr const char* kLabel1Caption = "Vexlar\u00AE 16 bit BitName file creator - ";

  explicit TfAbout(QWidget* parent = nullptr);

  /// Appends the version to Label1's caption.
  void AppendVersion(const QString& version);

  QLabel* Label1;  ///< program name, then the version
  QLabel* Label2;  ///< credit line

 public slots:
  /// Closes the window.
  void FormClick();
  /// Closes the window.
  void Label1Click();
  /// Closes the window.
  void Label2Click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vxt
