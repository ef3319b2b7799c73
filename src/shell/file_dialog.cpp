#include "shell/file_dialog.h"

#include <cctype>

#include "shell/portal_file_dialog.h"

namespace tavrin::shell {

namespace {
struct Pending {
  GtkFileChooserNative* dialog;
  std::function<void(std::vector<std::string>)> done;
};

void onResponse(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    for (GSList* f = files; f; f = f->next) {
      if (gchar* path = g_file_get_path(G_FILE(f->data))) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_slist_free_full(files, g_object_unref);
  }
  auto done = std::move(pending->done);
  g_object_unref(pending->dialog);
  delete pending;
  done(std::move(paths));
}

void showGtkDialog(GtkWindow* parent, const OpenDialogRequest& request,
                   std::function<void(std::vector<std::string>)> done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      request.title.c_str(), parent,
      request.folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple && !request.folder);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (const DialogFilter& f : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& ext : f.extensions)
      gtk_file_filter_add_pattern(filter, CaseFreePattern(ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* pending = new Pending{dialog, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

std::string CaseFreePattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void ShowOpenDialog(GtkWindow* parent, const OpenDialogRequest& request,
                    std::function<void(std::vector<std::string>)> done) {
  // One at a time: the portal's dialog, unlike GTK's, leaves the window free to ask again.
  static bool showing = false;
  if (showing) return done({});
  showing = true;
  auto finish = [done = std::move(done)](std::vector<std::string> paths) {
    showing = false;
    done(std::move(paths));
  };
  if (parent) g_object_ref(parent);  // until the portal has answered
  OpenWithPortal(parent, request,
                 [parent, request, finish](std::optional<std::vector<std::string>> paths) mutable {
                   if (paths) {
                     finish(std::move(*paths));
                   } else {
                     showGtkDialog(parent, request, std::move(finish));
                   }
                   if (parent) g_object_unref(parent);
                 });
}

}  // namespace tavrin::shell
