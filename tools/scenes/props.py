# Props shared by the scenes: the banknote the reward room bursts out.
BANKNOTE={"name":"Banknote","scale":[0.7,0.03,0.35],"components":[{"type":"MeshRenderer","mesh":"Cube","material":"Money"},
    {"type":"BoxCollider","material":{"friction":0.6,"bounciness":0.05}},{"type":"Rigidbody","mass":1,"drag":1.5,"angularDrag":0.5}]}
