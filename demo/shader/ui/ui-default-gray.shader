{"name": "UI/Default-Gray", "program": "ui-gray", "renderQueue": 3000}
