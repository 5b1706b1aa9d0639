#pragma once
// The two single-instance patterns of the game's services.
//
// Singleton<T>: a plain object created on first access to Instance(); creating it does not
// call Init(), its owner does (the start-up order decides when). Release() forgets it.
//
// MonoSingleton<T>: a component on a scene node. Instance() takes an existing T from the
// loaded nodes, or creates a node named after the class under the top-level node "Boot"
// (created and kept across scene loads when missing) and attaches a new T. When a T comes to
// life it records itself if nothing is recorded yet, keeps its node across scene loads and
// calls Init(). DestroySelf() runs Dispose(), forgets the instance and destroys the node.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace qy {

// "qy::GameManager" -> "GameManager".
std::string shortTypeName(const std::type_info& type);
// The top-level node "Boot", created and marked to survive scene loads when missing.
Node* bootNode();

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  static T& Instance() {
    if (!m_instance) m_instance.reset(new T());
    return *m_instance;
  }
  static bool HasInstance() { return m_instance != nullptr; }
  static void Release() { m_instance.reset(); }

  virtual void Init() {}

 protected:
  Singleton() = default;

 private:
  static inline std::unique_ptr<T> m_instance;
};

template <class T>
class MonoSingleton : public Component {
 public:
  static T& Instance() {
    if (!mInstance) {
      if (T* found = Engine::instance().findComponent<T>()) {
        mInstance = found;
      } else {
        Node* n = bootNode()->createChild(shortTypeName(typeid(T)));
        T* t = n->addComponent<T>();
        if (!mInstance) mInstance = t;
      }
    }
    return *mInstance;
  }
  static bool HasInstance() { return mInstance != nullptr; }
  // Calling it on Instance() is the idiom that forces creation.
  void Startup() {}

  void DestroySelf() {
    Dispose();
    if (mInstance == this) mInstance = nullptr;
    if (node()) node()->destroy();
  }

  virtual void Init() {}
  virtual void Dispose() {}

  void onCreate() override {
    if (!mInstance) mInstance = static_cast<T*>(this);
    Engine::instance().dontDestroyOnLoad(node());
    Init();
  }
  void onDestroy() override {
    if (mInstance == this) mInstance = nullptr;
  }

 private:
  static inline T* mInstance = nullptr;
};

}  // namespace qy
