// Presentation sources land here.
namespace zandolin::presentation {}
