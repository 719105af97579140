// Shell sources land here.
namespace zandolin::shell {}
